# Scenario tests: every tests/scenarios/NAME.script is run by the built program in a fresh folder of
# its own, and what it prints (standard output and errors, merged) followed by "exit N" must equal
# NAME.expected.
if(TARGET skelvane)
  file(GLOB scenario_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.script)
  foreach(script ${scenario_scripts})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME scenario_${name}
      COMMAND ${CMAKE_COMMAND}
        -DPROGRAM=$<TARGET_FILE:skelvane>
        -DMODULE=$<TARGET_FILE:skelvane_plugin_shared>
        -DSCRIPT=${script}
        -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/${name}.expected
        -DWORKDIR=${CMAKE_BINARY_DIR}/scenarios/${name}
        -P ${CMAKE_CURRENT_LIST_DIR}/run_scenario.cmake)
    set_tests_properties(scenario_${name} PROPERTIES LABELS "scenario")
  endforeach()
endif()

# The examples run to their end (exit status 0); an example with an expected transcript
# here (example_NAME.expected) is also a scenario of its own.
if(TARGET skelvane)
  file(GLOB example_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.script)
  foreach(script ${example_scripts})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME example_${name} COMMAND $<TARGET_FILE:skelvane> run ${script} --plugins ${CMAKE_BINARY_DIR}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(example_${name} PROPERTIES LABELS "scenario")
    set(expected ${CMAKE_CURRENT_LIST_DIR}/example_${name}.expected)
    if(EXISTS ${expected})
      add_test(NAME scenario_example_${name}
        COMMAND ${CMAKE_COMMAND}
          -DPROGRAM=$<TARGET_FILE:skelvane>
          -DMODULE=$<TARGET_FILE:skelvane_plugin_shared>
          -DSCRIPT=${script}
          -DEXPECTED=${expected}
          -DWORKDIR=${CMAKE_BINARY_DIR}/scenarios/example_${name}
          -P ${CMAKE_CURRENT_LIST_DIR}/run_scenario.cmake)
      set_tests_properties(scenario_example_${name} PROPERTIES LABELS "scenario")
    endif()
  endforeach()
endif()
