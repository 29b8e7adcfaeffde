# Warning flags for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wformat=2 -Wcast-qual)
if(LARK_WERROR)
  add_compile_options(-Werror)
endif()
