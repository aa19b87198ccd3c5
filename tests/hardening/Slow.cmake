# The hardening program's soak strengths (CTest label "slow"; CI runs them too) and what it
# runs: the tarvelo executable, for the whole-game runs.
if(TARGET tests_hardening)
  if(TARGET tarvelo)
    add_dependencies(tests_hardening tarvelo)
  endif()
endif()
