# The hardening program's extras: the tarvelo executable for the whole-game runs, libfiu for
# the injected I/O errors (Debian: fiu-utils, libfiu-dev), and the soak strengths under the
# CTest label "slow", which CI runs too. COST (seconds, about) starts the longest entries
# first, so a fresh build tree, which has no timings of its own yet, does not end on them.
if(TARGET tests_hardening)
  if(TARGET tarvelo)
    add_dependencies(tests_hardening tarvelo)
  endif()
  find_library(FIU_LIBRARY fiu)
  if(FIU_LIBRARY)
    target_link_libraries(tests_hardening PRIVATE ${FIU_LIBRARY})
  endif()
  add_test(NAME StoreKill.SigkillSoak COMMAND tests_hardening --gtest_filter=StoreKill.*)
  set_tests_properties(StoreKill.SigkillSoak PROPERTIES
    LABELS slow ENVIRONMENT "${TARVELO_SOAK_KILLS}SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
    TIMEOUT 1200 COST 100)
  add_test(NAME WinKill.SigkillSoak COMMAND tests_hardening --gtest_filter=WinKill.*)
  set_tests_properties(WinKill.SigkillSoak PROPERTIES
    LABELS slow ENVIRONMENT "${TARVELO_SOAK_KILLS}SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
    TIMEOUT 1200 COST 200)
endif()
