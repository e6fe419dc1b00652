add_executable(bench_search ${CMAKE_CURRENT_SOURCE_DIR}/search_bench.cpp)
target_link_libraries(bench_search PRIVATE est03_stock_report est03_demo_plant est03_db Qt6::Widgets)
list(APPEND EST03_BENCHES bench_search)
