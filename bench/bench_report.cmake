add_executable(bench_report ${CMAKE_CURRENT_SOURCE_DIR}/report_bench.cpp)
target_link_libraries(bench_report PRIVATE est03_report)
target_compile_definitions(bench_report PRIVATE
  EST03_REPORT_FIXTURES="${PROJECT_SOURCE_DIR}/tests/report/fixtures")
list(APPEND EST03_BENCHES bench_report)
