# The Linux desktop: GIO, xcb and Qt 6. Only these layers see toolkit headers.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0 glib-2.0)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-ewmh xcb-icccm xcb-keysyms xcb-xkb xcb-xfixes xcb-xinput)
# An application's version comes from its AppStream metainfo. Only the headers are used at
# build time: the library (and the two dozen it pulls in) is opened when a version is first asked for.
pkg_check_modules(APPSTREAM REQUIRED appstream)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Pdf PdfWidgets Svg)
lumo_add_layer(linux src/platform/linux PUBLIC_DEPS lumo_platform PkgConfig::GIO PkgConfig::XCB Qt6::Gui Qt6::Core)
if(TARGET lumo_linux)
  get_target_property(_type lumo_linux TYPE)
  if(_type STREQUAL "STATIC_LIBRARY")
    target_compile_definitions(lumo_linux PRIVATE QT_NO_KEYWORDS)
    target_include_directories(lumo_linux PRIVATE ${APPSTREAM_INCLUDE_DIRS})
    target_link_libraries(lumo_linux PUBLIC ${CMAKE_DL_LIBS})
  endif()
endif()

set(CMAKE_AUTOMOC ON)
lumo_add_layer(qt src/ui/qt PUBLIC_DEPS lumo_shell lumo_linux Qt6::Widgets Qt6::Gui Qt6::Core)
include(GNUInstallDirs)
# The welcome window's page view: Qt Pdf and what it links, opened when the first
# document is shown (ui/qt/DocumentPageView.h). Built beside the program.
add_library(lumo_document_view MODULE ${CMAKE_SOURCE_DIR}/src/ui/qt/pdf/PdfPageView.cpp)
set_target_properties(lumo_document_view PROPERTIES OUTPUT_NAME lumo-document-view
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} CXX_VISIBILITY_PRESET hidden)
target_include_directories(lumo_document_view PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(lumo_document_view PRIVATE Qt6::PdfWidgets Qt6::Pdf Qt6::Widgets)
target_compile_definitions(lumo_qt PRIVATE LUMO_MODULE_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                           LUMO_INSTALL_LIBDIR="${CMAKE_INSTALL_LIBDIR}")
add_dependencies(lumo_qt lumo_document_view)
# GIO headers use "signals" as a name: Qt code here writes Q_SIGNALS, Q_SLOTS and Q_EMIT.
get_target_property(_type lumo_qt TYPE)
if(_type STREQUAL "STATIC_LIBRARY")
  target_compile_definitions(lumo_qt PUBLIC QT_NO_KEYWORDS)
else()
  target_compile_definitions(lumo_qt INTERFACE QT_NO_KEYWORDS)
endif()

file(GLOB app_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
if(app_sources)
  add_executable(lumo ${app_sources})
  target_link_libraries(lumo PRIVATE lumo_qt)
  target_compile_definitions(lumo PRIVATE LUMO_RESOURCE_DIR="${CMAKE_SOURCE_DIR}/resources"
                                           LUMO_VERSION="${PROJECT_VERSION}")
endif()
set(CMAKE_AUTOMOC OFF)

# cmake --install: the program, its document module in lib/lumo (where an installed lumo
# looks beside its bin folder), its resources in share/lumo (likewise), its desktop entry
# and its icon.
if(TARGET lumo)
  install(TARGETS lumo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS lumo_document_view LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/lumo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lumo
        PATTERN lumo.desktop EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/resources/lumo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/lumo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The documents are made at build time from their text sources; no PDF is kept in the repository.
file(GLOB document_tool_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/document/*.cpp)
list(REMOVE_ITEM document_tool_sources ${CMAKE_SOURCE_DIR}/tools/document/main.cpp)
add_library(lumo_document_layout STATIC ${document_tool_sources})
target_include_directories(lumo_document_layout PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(lumo_document_layout PUBLIC Qt6::Gui)
add_executable(lumo-document ${CMAKE_SOURCE_DIR}/tools/document/main.cpp)
target_link_libraries(lumo-document PRIVATE lumo_document_layout)
set(LUMO_GENERATED_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
# Makes `output` among the made resources by running `tool` with `source` and the
# arguments that follow, before `output`; the made file is appended to `list`.
function(lumo_made_resource list output tool source comment)
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMO_GENERATED_RESOURCE_DIR}
    COMMAND ${tool} "${source}" ${ARGN} "${output}"
    DEPENDS ${tool} "${source}"
    COMMENT "${comment}")
  set(${list} ${${list}} "${output}" PARENT_SCOPE)
endfunction()
file(GLOB document_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/documents/*.txt)
set(document_outputs)
foreach(source ${document_sources})
  get_filename_component(document_name ${source} NAME_WE)
  lumo_made_resource(document_outputs "${LUMO_GENERATED_RESOURCE_DIR}/${document_name}.pdf" lumo-document
                     "${source}" "Making the document ${document_name}")
endforeach()
add_custom_target(lumo_documents ALL DEPENDS ${document_outputs})
if(TARGET lumo)
  add_dependencies(lumo lumo_documents)
  target_compile_definitions(lumo PRIVATE LUMO_GENERATED_RESOURCE_DIR="${LUMO_GENERATED_RESOURCE_DIR}")
endif()
install(FILES ${document_outputs} DESTINATION ${CMAKE_INSTALL_DATADIR}/lumo)

# The pictures of Lumo's own icon (its windows' icon, the dock tile's picture), rendered
# from the scalable icon at build time at the sides Qt picks for a scalable window icon,
# so that a start needs no SVG engine; the SVG itself stays for the desktop.
add_executable(lumo-window-icon ${CMAKE_SOURCE_DIR}/tools/window_icon/main.cpp)
target_link_libraries(lumo-window-icon PRIVATE Qt6::Gui Qt6::Svg)
set(window_icon_outputs)
foreach(side 16 32 64 128)  # as ui/qt/OwnWindowIcon.cpp reads them
  lumo_made_resource(window_icon_outputs "${LUMO_GENERATED_RESOURCE_DIR}/lumo-${side}.png" lumo-window-icon
                     "${CMAKE_SOURCE_DIR}/resources/lumo.svg" "Rendering the window icon at ${side} pixels" ${side})
endforeach()
add_custom_target(lumo_window_icon ALL DEPENDS ${window_icon_outputs})
if(TARGET lumo)
  add_dependencies(lumo lumo_window_icon)
endif()
install(FILES ${window_icon_outputs} DESTINATION ${CMAKE_INSTALL_DATADIR}/lumo)
