# For the table guards: compile_syntax(RESULT OUTPUT INCLUDE_FIRST SOURCE)
# checks SOURCE against the game's headers, with INCLUDE_FIRST (-I<folder>,
# or "") searched before them, so that a changed copy of one header stands in
# for the real one. Optimised and without assertions, as a player's build.
function(compile_syntax result output include_first source)
  execute_process(COMMAND ${CXX} -std=c++20 -O2 -DNDEBUG -fsyntax-only ${include_first} -I${SRC} ${source}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()
