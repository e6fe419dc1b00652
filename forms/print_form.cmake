# The printable report form: the base windows with the report tool bar, the run guard and the preview routine.
add_library(est03_forms_print STATIC ${CMAKE_CURRENT_LIST_DIR}/print_form.cpp)
target_include_directories(est03_forms_print PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(est03_forms_print PUBLIC est03_forms_windows est03_forms_preview Qt6::Widgets)
