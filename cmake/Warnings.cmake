# Applied to the project's own targets only.
function(tarvelo_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wpedantic -Wno-unused-parameter)
  if(TARVELO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  tarvelo_precompile(${target})
endfunction()

if(TARVELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
