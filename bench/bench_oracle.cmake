# Oracle-dialect layer: translation of a template-sized statement and of a small one, step by step, and a run
# of the translated line template over 100,000 boxes (Google Benchmark).
if(TARGET benchmark::benchmark)
  add_executable(bench_oracle ${CMAKE_CURRENT_SOURCE_DIR}/oracle_bench.cpp
                              ${PROJECT_SOURCE_DIR}/tests/oracle/oracle_db.cpp)
  target_include_directories(bench_oracle PRIVATE ${PROJECT_SOURCE_DIR}/tests/oracle)
  target_link_libraries(bench_oracle PRIVATE est03_db est03_templates benchmark::benchmark)
  list(APPEND EST03_BENCHES bench_oracle)
endif()
