// Built with everything the programs link: a layer's private headers must not reach them. The
// build stops here when one does.

#if __has_include("isamint.h") || __has_include("cbtint.h") || __has_include("blk.h") || __has_include("osfile.h")
#error "a private header of the engine reaches the programs"
#endif
#if __has_include("core/core.h") || __has_include("backend.h") || __has_include("control.h")
#error "a private header of the platform reaches the programs"
#endif
#if __has_include("termscreen.h") || __has_include("gtkint.h") || __has_include("cups.h")
#error "a private header of a back end reaches the programs"
#endif
#if __has_include("recordvalues.h") || __has_include("mailhandles.h")
#error "a private header of the mail store reaches the programs"
#endif
#if __has_include("dialogs.h") || __has_include("boardwindows.h")
#error "a private header of the resources or the windows reaches the programs"
#endif
