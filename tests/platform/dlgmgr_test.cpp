// The dialog manager: the focus at initialisation, Tab and Shift+Tab over the tab stops, Enter,
// Escape, mnemonics with and without Alt, arrows, the default-button look, disabled controls.
#include "platformfixture.h"

namespace {

// These numbers return in the recorded text: a click on DEL reads "D WM_COMMAND 104", while IDOK
// and IDCANCEL read 1 and 2.
enum { NAME = 101, CODE = 102, LIST = 103, DEL = 104, OFF = 105 };

// The array order is the tab order. Each label stands directly before its edit, because a label's
// mnemonic goes to the field after it. OFF is a disabled tab stop, there to be passed over.
const DLGITEMDEF items[] = {
    {"STATIC", "&Name:", -1, SS_LEFT, 4, 4, 30, 8},
    {"EDIT", "abc", NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 4, 80, 12},
    {"STATIC", "&Code:", -1, SS_LEFT, 4, 20, 30, 8},
    {"EDIT", "", CODE, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 20, 80, 12},
    {"LISTBOX", "", LIST, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 4, 36, 116, 40},
    {"BUTTON", "&Save", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 80, 36, 14},
    {"BUTTON", "&Delete", DEL, BS_PUSHBUTTON | WS_TABSTOP, 44, 80, 36, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 84, 80, 36, 14},
    {"BUTTON", "&Off", OFF, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 124, 80, 36, 14},
};
enum { FIRST = 201, SECOND = 202, THIRD = 203, URGENT = 204 };
// WS_GROUP on FIRST and again on URGENT bounds the radio group to FIRST, SECOND and THIRD. Within
// it FIRST alone has WS_TABSTOP.
const DLGITEMDEF choiceitems[] = {
    {"BUTTON", "&First", FIRST, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 4, 60, 10},
    {"BUTTON", "S&econd", SECOND, BS_AUTORADIOBUTTON, 4, 16, 60, 10},
    {"BUTTON", "&Third", THIRD, BS_AUTORADIOBUTTON, 4, 28, 60, 10},
    {"BUTTON", "&Urgent", URGENT, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 4, 40, 60, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 4, 54, 36, 14},
};
// The first control starts no group: the last group runs on into it.
enum { TOP = 301, NEXT = 302, RONE = 303, RTWO = 304, PLAIN = 305 };
// Three oddities are wanted here: TOP and NEXT precede the first WS_GROUP, NEXT asks for WS_POPUP
// though it is a control, and no button is a BS_DEFPUSHBUTTON.
const DLGITEMDEF groupitems[] = {
    {"EDIT", "", TOP, WS_BORDER | WS_TABSTOP, 4, 4, 60, 12},
    {"EDIT", "", NEXT, WS_BORDER | WS_TABSTOP | WS_POPUP, 4, 18, 60, 12},
    {"BUTTON", "&One", RONE, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 32, 60, 10},
    {"BUTTON", "&Two", RTWO, BS_AUTORADIOBUTTON, 4, 44, 60, 10},
    {"BUTTON", "OK", IDOK, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 4, 56, 36, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 44, 56, 36, 14},
};
// The last number of each entry is the length of its item array and has to change with it.
const DLGTEMPLATEDEF dialogs[] = {
    {"FORM", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 170, 100, "Form", items, 9},
    {"CHOICES", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 80, 74, "Choices", choiceitems, 5},
    {"ABSOLUTE", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_ABSALIGN, 10, 10, 80, 74, "Choices", choiceitems, 5},
    {"GROUPS", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 90, 74, "Groups", groupitems, 6}};
const RESOURCES res{dialogs, 4, nullptr, 0, nullptr, 0};

// Records button clicks and drops other notifications, such as those an edit sends while it is
// typed into. BN_CLICKED is 0, so the commands that Enter and Escape produce pass the test too.
// The notification code sits in the high word of lParam here.
BOOL formproc(HWND d, UINT m, WPARAM w, LPARAM l) {
    // TRUE leaves the choice of the first focus to the dialog manager.
    if (m == WM_INITDIALOG) return TRUE;
    if (m == WM_COMMAND && HIWORD(l) == BN_CLICKED) PlatformTest::record(d, m, w, l);
    return FALSE;
}

// Each test starts with an owner window and an open FORM dialog. Tests that need another template
// destroy dlg and store the new dialog in the same field, so that item(), sel() and looksdefault()
// go on working.
struct DlgMgrTest : PlatformTest {
    HINSTANCE inst = nullptr;
    HWND main = nullptr, dlg = nullptr;
    void SetUp() override {
        PlatformTest::SetUp();
        inst = CreateProgramInstance("TEST", &res);
        main = make("M", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 640, 480});
        dlg = CreateDialog(inst, "FORM", main, formproc);
        ASSERT_TRUE(dlg);
        // The expected strings begin with this name, so a test that replaces dlg and compares
        // recorded commands must enter the new handle again.
        names()[dlg] = "D";
        for (const char* s : {"alpha", "beta", "gamma"}) SendDlgItemMessage(dlg, LIST, LB_ADDSTRING, 0, (LPARAM)s);
        SendDlgItemMessage(dlg, LIST, LB_SETCURSEL, 0, 0);
        drvidle();
        // Comes last, so that what was recorded while the dialog was set up does not count in the
        // test's first taken().
        mark();
    }
    HWND item(int id) { return GetDlgItem(dlg, id); }
    // EM_GETSEL packs the start into the low word and the end into the high word; "abc" wholly
    // selected gives {0, 3}.
    std::pair<int, int> sel(int id) {
        LRESULT r = SendMessage(item(id), EM_GETSEL, 0, 0);
        return {(int)LOWORD(r), (int)HIWORD(r)};
    }
    // The default look is a button type in the low style bits, so it must be masked out of the WS_
    // bits before comparing. It can differ from the template's type, since it moves with the
    // focus.
    bool looksdefault(int id) { return (GetWindowLong(item(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }
};

// The label comes first in the template but is no tab stop, so NAME is the first to qualify.
TEST_F(DlgMgrTest, TheFirstTabStopGetsTheFocusWithItsTextSelected) {
    EXPECT_EQ(drvactive(), dlg);
    EXPECT_EQ(drvfocus(), item(NAME));
    EXPECT_EQ(sel(NAME), std::make_pair(0, 3));
}

// Arriving by Tab or a mnemonic selects an edit's text with EM_SETSEL in its documented form,
// MAKELPARAM(0, 0xFFFF), which a subclassed field may take apart.
WNDPROC namefieldproc;
std::vector<LPARAM> setsels;
// Notes the raw lParam and passes the message on, so the field still makes the selection that the
// test checks at the end.
LRESULT setselspy(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == EM_SETSEL) setsels.push_back(l);
    return CallWindowProc(namefieldproc, h, m, w, l);
}

TEST_F(DlgMgrTest, ArrivingAtAnEditSelectsItsTextWithMakelparam) {
    // The vector is global and would otherwise keep entries from an earlier run of the test.
    setsels.clear();
    namefieldproc = (WNDPROC)SetWindowLongPtr(item(NAME), GWL_WNDPROC, (LONG_PTR)setselspy);
    drvkey(VK_TAB, KM_SHIFT);  // round to Cancel, then back by Tab
    drvkey(VK_TAB);
    drvkey('C', KM_ALT);  // to Code by its label, and back to Name by its label
    drvkey('N', KM_ALT);
    EXPECT_EQ(drvfocus(), item(NAME));
    // Four keys were pressed but two of them arrive at NAME: the Tab from Cancel and Alt+N. Cancel
    // and Code are not subclassed, so arriving there adds nothing. The end 0xFFFF lies past the
    // text and comes back from sel() as 3.
    EXPECT_EQ(setsels, (std::vector<LPARAM>{MAKELPARAM(0, 0xFFFF), MAKELPARAM(0, 0xFFFF)}));
    EXPECT_EQ(sel(NAME), std::make_pair(0, 3));
}

TEST_F(DlgMgrTest, TabAndShiftTabWalkTheEnabledTabStopsAndWrap) {
    // Starting from NAME, six Tabs make the full round and the seventh shows that it goes on. OFF
    // would stand between IDCANCEL and NAME if it were enabled.
    const int forward[] = {CODE, LIST, IDOK, DEL, IDCANCEL, NAME, CODE};
    for (int id : forward) {
        drvkey(VK_TAB);
        EXPECT_EQ(drvfocus(), item(id)) << "Tab to " << id;
    }
    // Goes on from CODE, where the forward walk ended; the step from NAME to IDCANCEL wraps
    // backwards over OFF.
    const int back[] = {NAME, IDCANCEL, DEL};
    for (int id : back) {
        drvkey(VK_TAB, KM_SHIFT);
        EXPECT_EQ(drvfocus(), item(id)) << "Shift+Tab to " << id;
    }
}

TEST_F(DlgMgrTest, EnterEscapeAndTheDefaultButtonLook) {
    struct Case {
        int focus;
        UINT vk;
        const char* expect;
    } cases[] = {
        {NAME, VK_RETURN, "D WM_COMMAND 1"},   // the default button
        {DEL, VK_RETURN, "D WM_COMMAND 104"},  // a push button with the focus is pressed itself
        {CODE, VK_ESCAPE, "D WM_COMMAND 2"},
        {IDOK, VK_ESCAPE, "D WM_COMMAND 2"},
    };
    for (const Case& c : cases) {
        // Clicking is how the focus gets there, but a click on DEL or IDOK records a command of
        // its own. The mark() after it leaves just what the key causes.
        drvclick(item(c.focus));
        mark();
        drvkey(c.vk);
        EXPECT_EQ(taken(), Seq{c.expect}) << "focus " << c.focus << " key " << c.vk;
    }
    // One button at a time carries the look: DEL takes it from IDOK while it has the focus, and
    // moving to an edit gives it back.
    drvclick(item(DEL));
    EXPECT_TRUE(looksdefault(DEL));
    EXPECT_FALSE(looksdefault(IDOK));
    drvclick(item(CODE));
    EXPECT_TRUE(looksdefault(IDOK)) << "the default button looks default again";
    EXPECT_FALSE(looksdefault(DEL));
}

TEST_F(DlgMgrTest, MnemonicsWithAltAlwaysAndPlainOnlyOutsideEdits) {
    drvkey('C', KM_ALT);
    EXPECT_EQ(drvfocus(), item(CODE)) << "a label's mnemonic goes to the field after it";
    // Moving the focus clicks no button, so formproc records nothing.
    EXPECT_TRUE(taken().empty());
    // The mnemonic presses Delete from a distance: the command arrives while the focus stays in
    // CODE, which the plain "d" typed next relies on.
    drvkey('D', KM_ALT);
    EXPECT_EQ(taken(), Seq{"D WM_COMMAND 104"});
    EXPECT_EQ(drvfocus(), item(CODE));
    drvtype("d");
    EXPECT_EQ(drvitemtext(dlg, CODE), "d") << "a plain letter in an edit is text";
    EXPECT_TRUE(taken().empty());
    drvclick(item(IDCANCEL));
    // Drops the command that the click on Cancel recorded, so the 1 below can come from "s" alone,
    // the mnemonic of Save.
    mark();
    drvtype("s");
    EXPECT_EQ(taken(), Seq{"D WM_COMMAND 1"}) << "outside an edit a plain letter is a mnemonic";
    drvkey('O', KM_ALT);
    EXPECT_TRUE(taken().empty()) << "a disabled button's mnemonic does nothing";
}

TEST_F(DlgMgrTest, ArrowsMoveInAListAndBetweenButtonsOtherwise) {
    // Clicking OK and stepping back by Shift+Tab reaches the list without a click inside it, which
    // could change the selection set in SetUp.
    drvclick(item(IDOK));
    drvkey(VK_TAB, KM_SHIFT);
    ASSERT_EQ(drvfocus(), item(LIST));
    // The list keeps the arrow for itself: its selection goes from 0 to 1 and the focus stays. On
    // the buttons below, the same kind of key moves the focus instead.
    drvkey(VK_DOWN);
    EXPECT_EQ(drvfocus(), item(LIST));
    EXPECT_EQ(drvlistsel(dlg, LIST), 1);
    drvkey(VK_TAB);
    drvkey(VK_RIGHT);
    EXPECT_EQ(drvfocus(), item(DEL));
    drvkey(VK_LEFT);
    EXPECT_EQ(drvfocus(), item(IDOK));
}

// A template's x and y place the dialog's window, frame and caption included, from the owner's
// client area (from the screen with DS_ABSALIGN); cx and cy are the size of its client area.
TEST_F(DlgMgrTest, ATemplatePlacesTheWindowAndSizesTheClientArea) {
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    // With an origin of 0 down the screen, a position taken from the owner and one taken from the
    // screen would give the same top, and the test could not tell them apart.
    ASSERT_NE(origin.y, 0) << "the owner's client area must lie below its caption for this test";
    RECT wr, cr;
    GetWindowRect(dlg, &wr);
    GetClientRect(dlg, &cr);
    EXPECT_EQ(wr.left, origin.x + 20);
    EXPECT_EQ(wr.top, origin.y + 20);
    // A dialog unit is 2 pixels each way here: 170 by 100 units give 340 by 200, and the offset of
    // 10 gives the 20 above.
    EXPECT_EQ(cr.right, 340);
    EXPECT_EQ(cr.bottom, 200);
    // Has the same owner and the same x and y as FORM, so the missing origin in the expected
    // position is due to DS_ABSALIGN.
    HWND abs = CreateDialog(inst, "ABSOLUTE", main, formproc);
    ASSERT_TRUE(abs);
    GetWindowRect(abs, &wr);
    GetClientRect(abs, &cr);
    EXPECT_EQ(wr.left, 20);
    EXPECT_EQ(wr.top, 20);
    EXPECT_EQ(cr.right, 160);
    EXPECT_EQ(cr.bottom, 148);
    DestroyWindow(abs);
}

// An arrow key inside a group of auto radio buttons moves the mark with the focus; a mnemonic
// clicks a check box or radio button as the mouse would.
TEST_F(DlgMgrTest, ArrowsInAGroupOfAutoRadioButtonsCheckTheButtonTheyReach) {
    DestroyWindow(dlg);
    dlg = CreateDialog(inst, "CHOICES", main, formproc);
    ASSERT_TRUE(dlg);
    names()[dlg] = "D";
    // The template checks nothing, so the group gets a known start, "1000", before the arrows move
    // the mark.
    CheckDlgButton(dlg, FIRST, 1);
    drvidle();
    mark();
    ASSERT_EQ(drvfocus(), item(FIRST));
    // Gives one digit per button in the order FIRST, SECOND, THIRD, URGENT; "0101" means SECOND
    // and URGENT are checked.
    auto checked = [&] {
        std::string s;
        for (int id : {FIRST, SECOND, THIRD, URGENT}) s += IsDlgButtonChecked(dlg, id) ? '1' : '0';
        return s;
    };
    // The third step wraps from THIRD to FIRST and the fourth wraps back, so the arrows stay
    // inside the group and never reach URGENT.
    struct Step {
        UINT key;
        int focus;
        const char* marks;
    } steps[] = {
        {VK_DOWN, SECOND, "0100"}, {VK_RIGHT, THIRD, "0010"}, {VK_DOWN, FIRST, "1000"},
        {VK_UP, THIRD, "0010"},    {VK_LEFT, SECOND, "0100"},
    };
    for (const Step& st : steps) {
        drvkey(st.key);
        EXPECT_EQ(drvfocus(), item(st.focus)) << st.marks;
        EXPECT_EQ(checked(), st.marks);
        // Each arrow counts as exactly one click on the button it reaches: the first step gives "D
        // WM_COMMAND 202".
        EXPECT_EQ(taken(), Seq{"D WM_COMMAND " + std::to_string(st.focus)});
    }
    // Works without Alt because the focus is on a radio button, not in an edit. The check box
    // toggles, "0100" to "0101" and back with the next key, and leaves the radio group alone.
    // Alt+T then moves the mark from SECOND to THIRD.
    drvkey('U');
    EXPECT_EQ(drvfocus(), item(URGENT));
    EXPECT_EQ(checked(), "0101");
    drvkey('U', KM_ALT);
    EXPECT_EQ(checked(), "0100");
    drvkey('T', KM_ALT);
    EXPECT_EQ(drvfocus(), item(THIRD));
    EXPECT_EQ(checked(), "0010");
    EXPECT_EQ(taken(), (Seq{"D WM_COMMAND 204", "D WM_COMMAND 204", "D WM_COMMAND 203"}));
}

TEST_F(DlgMgrTest, ADisabledWindowTakesNoInput) {
    // NAME has the focus from SetUp, so this disables the very window that holds it.
    EnableWindow(item(NAME), FALSE);
    EXPECT_EQ(drvfocus(), nullptr) << "disabling the focus takes the focus away";
    EXPECT_FALSE(drvclick(item(NAME)));
    EXPECT_FALSE(drvtypeinto(dlg, NAME, "x"));
    EXPECT_EQ(drvitemtext(dlg, NAME), "abc");
    EnableWindow(dlg, FALSE);
    // IDOK itself is still enabled; its disabled parent is enough to refuse the click.
    EXPECT_FALSE(drvclick(item(IDOK)));
    drvkey(VK_RETURN);
    EXPECT_TRUE(taken().empty());
    EnableWindow(dlg, TRUE);
    // Types into CODE, because NAME stays disabled after the dialog is enabled again.
    EXPECT_TRUE(drvtypeinto(dlg, CODE, "42"));
    EXPECT_EQ(drvitemtext(dlg, CODE), "42");
}

// GetNextDlgTabItem and GetNextDlgGroupItem: a null control or the dialog itself starts from the
// last control going forward, from the first going back; past the last child a group goes on
// into the children before the first WS_GROUP.
TEST_F(DlgMgrTest, NextTabAndGroupItemsFromNothingAndAcrossTheEnd) {
    DestroyWindow(dlg);
    dlg = CreateDialog(inst, "GROUPS", main, formproc);
    ASSERT_TRUE(dlg);
    // The group that starts at IDOK runs through IDCANCEL and on into TOP and NEXT, so the item
    // after NEXT is IDOK and the one before TOP is IDCANCEL. RONE and RTWO form a ring of two. The
    // Tab search from RONE skips RTWO, which is no tab stop, and finds IDOK.
    struct Case {
        bool group;
        int from;  // 0 none, -1 the dialog
        BOOL prev;
        int expect;
    } cases[] = {
        {false, 0, FALSE, TOP},      {false, 0, TRUE, IDCANCEL},    {false, -1, FALSE, TOP},
        {false, -1, TRUE, IDCANCEL}, {false, IDCANCEL, FALSE, TOP}, {false, RONE, FALSE, IDOK},
        {true, 0, FALSE, TOP},       {true, 0, TRUE, IDCANCEL},     {true, -1, FALSE, TOP},
        {true, -1, TRUE, IDCANCEL},  {true, IDCANCEL, FALSE, TOP},  {true, TOP, TRUE, IDCANCEL},
        {true, NEXT, FALSE, IDOK},   {true, RTWO, FALSE, RONE},     {true, RONE, TRUE, RTWO},
    };
    for (const Case& c : cases) {
        HWND from = c.from == 0 ? nullptr : c.from < 0 ? dlg : item(c.from);
        HWND got = c.group ? GetNextDlgGroupItem(dlg, from, c.prev) : GetNextDlgTabItem(dlg, from, c.prev);
        EXPECT_EQ(got, item(c.expect)) << (c.group ? "group" : "tab") << " from " << c.from << " prev " << c.prev;
    }
    // NEXT is the item whose template asks for WS_POPUP; that bit must be gone and WS_CHILD set.
    LONG style = GetWindowLong(item(NEXT), GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_CHILD), WS_CHILD) << "a control is a child whatever its template says";
}

// What the dialog procedure answers: with TRUE, the result it left in DWL_MSGRESULT.
int defid;
// Answers DM_GETDEFID while defid is nonzero and declines it at 0, so one procedure serves both
// halves of the test. The result has the id in the low word and the DC_HASDEFID flag in the high
// word.
BOOL defidproc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) return TRUE;
    if (m == DM_GETDEFID && defid) {
        SetWindowLongPtr(d, DWL_MSGRESULT, MAKELONG(defid, DC_HASDEFID));
        return TRUE;
    }
    if (m == WM_USER) return TRUE;  // handled, no result left
    return FALSE;
}

TEST_F(DlgMgrTest, TheProcedureAnswersThroughDwlMsgResult) {
    DestroyWindow(dlg);
    defid = DEL;
    dlg = CreateDialog(inst, "FORM", main, defidproc);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(DEL, DC_HASDEFID));
    // The message before left a nonzero result in DWL_MSGRESULT. WM_USER is handled without
    // setting one, so a value not cleared in between would show up here.
    EXPECT_EQ(SendMessage(dlg, WM_USER, 0, 0), 0) << "a result never leaks into the next message";
    names()[dlg] = "D";
    SetWindowLongPtr(dlg, GWL_WNDPROC, (LONG_PTR)DefDlgProc);
    mark();
    // From here defidproc declines the question, and the answer has to come from the manager,
    // which finds the BS_DEFPUSHBUTTON of FORM.
    defid = 0;
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID)) << "the manager's own answer";
    // Without a default button the default is IDOK, which Enter presses.
    DestroyWindow(dlg);
    dlg = CreateDialog(inst, "GROUPS", main, defidproc);
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_EQ(SendMessage(dlg, DM_SETDEFID, IDCANCEL, 0), TRUE);
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
}

// Where the focus goes: as WM_INITDIALOG asks, to the checked button of a radio group; from the
// dialog itself to the control saved when it was last deactivated, else to the first.
HWND initfocus;
// Checks SECOND or RTWO, whichever the template has. It returns FALSE after setting the focus
// itself, so that the manager leaves it there, and TRUE to have the manager choose.
BOOL checkedproc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m != WM_INITDIALOG) return FALSE;
    CheckDlgButton(d, SECOND, 1);
    CheckDlgButton(d, RTWO, 1);
    // initfocus carries a control id cast to HWND, not a window handle, and is cast back here.
    if (initfocus) SetFocus(GetDlgItem(d, (int)(UINT_PTR)initfocus));
    return !initfocus;
}
// Refuses the manager's choice of focus without setting one, which leaves the focus on the dialog
// itself.
BOOL declineproc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(DlgMgrTest, TheFocusGoesWhereTheDialogIsToldAndToTheCheckedRadioButton) {
    DestroyWindow(dlg);
    struct Case {
        const char* templ;
        DLGPROC proc;
        int focus;   // the control the procedure focuses in WM_INITDIALOG, 0 none
        int expect;  // -1 the dialog itself
    } cases[] = {
        {"CHOICES", checkedproc, 0, SECOND}, {"GROUPS", checkedproc, IDOK, IDOK}, {"GROUPS", declineproc, 0, -1}};
    for (const Case& c : cases) {
        // Must be set before CreateDialog, since WM_INITDIALOG is handled inside that call.
        initfocus = (HWND)(UINT_PTR)c.focus;
        dlg = CreateDialog(inst, c.templ, main, c.proc);
        ASSERT_TRUE(dlg);
        drvidle();
        EXPECT_EQ(drvfocus(), c.expect < 0 ? dlg : item(c.expect)) << c.templ << " " << c.focus;
        DestroyWindow(dlg);
    }
    initfocus = nullptr;
    dlg = CreateDialog(inst, "GROUPS", main, checkedproc);
    drvidle();
    ASSERT_EQ(drvfocus(), item(TOP));
    // The first Tab goes from TOP to NEXT. The second enters the radio group, where RONE has the
    // tab stop but RTWO has the mark.
    drvkey(VK_TAB);
    drvkey(VK_TAB);
    EXPECT_EQ(drvfocus(), item(RTWO)) << "Tab into the group reaches its checked button";
    SetFocus(dlg);
    EXPECT_EQ(drvfocus(), item(TOP)) << "the dialog given the focus hands it to its first control";
    drvkey(VK_TAB);
    drvkey(VK_TAB);
    // Activating the owner deactivates the dialog while RTWO has the focus. The WM_SETFOCUS sent
    // by hand then finds that saved control, although the dialog was not given the focus.
    SetFocus(main);
    SendMessage(dlg, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(drvfocus(), item(RTWO)) << "or to the control it had when it was last deactivated, focus or not";
}

TEST_F(DlgMgrTest, EnterPressesTheFocusedButtonWhateverWindowTheKeyNames) {
    drvclick(item(DEL));
    mark();
    // The message names the edit NAME while DEL has the focus. Going by the message would press
    // the default button and record 1 instead of 104.
    MSG m{item(NAME), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessage(dlg, &m));
    EXPECT_EQ(taken(), Seq{"D WM_COMMAND 104"});
}

// DialogBox answers 0 for a dialog destroyed without EndDialog, else what EndDialog was given.
int closeresult;
// On WM_CLOSE the window is destroyed either way; EndDialog comes first when closeresult is
// nonzero, so its value is already given when the window goes.
BOOL closeproc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) return TRUE;
    if (m != WM_CLOSE) return FALSE;
    if (closeresult) EndDialog(d, closeresult);
    DestroyWindow(d);
    return TRUE;
}

TEST(DialogBoxTest, ADialogDestroyedOnCloseEndsWithZeroOrItsEndDialogResult) {
    for (int given : {0, 5}) {
        // A plain TEST has no fixture to do this, so each round begins and ends the driver itself.
        drvbegin();
        closeresult = given;
        // The modal call runs as the driver's program, and its return value becomes the exit code
        // compared below.
        drvstart([] {
            HINSTANCE in = CreateProgramInstance("TEST", &res);
            return DialogBox(in, "GROUPS", nullptr, closeproc);
        });
        HWND d = drvdialog("GROUPS");
        ASSERT_TRUE(d);
        // Posted, so the message is delivered by the loop that DialogBox runs.
        drvcall([&] { PostMessage(d, WM_CLOSE, 0, 0); });
        EXPECT_FALSE(drvrunning());
        EXPECT_EQ(drvexitcode(), given);
        EXPECT_TRUE(drvend().empty());
    }
}

// A number is read from the whole text of the control or not at all: never a part of it, never
// one cut to fit the result.
TEST_F(DlgMgrTest, NumbersInControlsAreReadWhollyOrNotAtAll) {
    // The flag decides how the same 32 bits are written: signed gives "-5", while 4000000000, too
    // large for a signed int, needs FALSE.
    SetDlgItemInt(dlg, NAME, (UINT)-5, TRUE);
    char buf[32];
    GetDlgItemText(dlg, NAME, buf, sizeof buf);
    EXPECT_STREQ(buf, "-5");
    SetDlgItemInt(dlg, NAME, 4000000000u, FALSE);
    GetDlgItemText(dlg, NAME, buf, sizeof buf);
    EXPECT_STREQ(buf, "4000000000");
    // At 72 characters, a read cut to a short buffer would see nothing but zeros and answer 0
    // instead of 42.
    const std::string longzero = std::string(70, '0') + "42";
    // The limits are tried from both sides: 2147483647 fits a signed int and one more fails;
    // 4294967295 fits a UINT and one more fails. A failure gives value 0 and a cleared flag, which
    // is how it differs from a real 0.
    struct Case {
        std::string text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    } cases[] = {
        {"42", FALSE, TRUE, 42},
        {" 42 ", FALSE, TRUE, 42},
        {"-3", TRUE, TRUE, (UINT)-3},
        {"-3", FALSE, FALSE, 0},
        {"", TRUE, FALSE, 0},
        {"4x", TRUE, FALSE, 0},
        {"2147483647", TRUE, TRUE, 2147483647u},
        {"2147483648", TRUE, FALSE, 0},
        {"-2147483649", TRUE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},
        {"99999999999999999999", FALSE, FALSE, 0},
        {longzero, FALSE, TRUE, 42},
    };
    for (const Case& c : cases) {
        SetDlgItemText(dlg, CODE, c.text.c_str());
        // Starts as the opposite of what is expected, so a call that leaves the flag untouched
        // fails the test.
        BOOL ok = !c.ok;
        EXPECT_EQ(GetDlgItemInt(dlg, CODE, &ok, c.isSigned), c.value) << '"' << c.text << '"' << c.isSigned;
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"' << c.isSigned;
    }
    BOOL ok = TRUE;
    EXPECT_EQ(GetDlgItemInt(dlg, 999, &ok, FALSE), 0u);
    EXPECT_FALSE(ok) << "no such control";
}

LPARAM initvalue;
// Keeps the lParam of WM_INITDIALOG, which carries the caller's value, and answers TRUE to that
// message alone.
BOOL paramproc(HWND, UINT m, WPARAM, LPARAM l) {
    if (m == WM_INITDIALOG) initvalue = l;
    return m == WM_INITDIALOG;
}

TEST_F(DlgMgrTest, CreateDialogParamHandsItsValueToWmInitDialog) {
    initvalue = 0;
    HWND second = CreateDialogParam(inst, "CHOICES", main, paramproc, 4711);
    ASSERT_TRUE(second);
    EXPECT_EQ(initvalue, 4711);
    EXPECT_TRUE(IsWindowVisible(second)) << "modeless: it is there when the call returns";
    // An unknown template name gives a null handle instead of a dialog.
    EXPECT_EQ(CreateDialogParam(inst, "MISSING", main, paramproc, 1), nullptr);
    DestroyWindow(second);
}

}  // namespace
