# The Linux desktop: GIO, xcb and Qt 6. Only these layers see toolkit headers.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0 glib-2.0)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-ewmh xcb-icccm xcb-keysyms)
# An application's version comes from its AppStream metainfo.
pkg_check_modules(APPSTREAM REQUIRED IMPORTED_TARGET appstream)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
lumo_add_layer(linux src/platform/linux PUBLIC_DEPS lumo_platform PkgConfig::GIO PkgConfig::XCB PkgConfig::APPSTREAM Qt6::Gui Qt6::Core)
if(TARGET lumo_linux)
  get_target_property(_type lumo_linux TYPE)
  if(_type STREQUAL "STATIC_LIBRARY")
    target_compile_definitions(lumo_linux PRIVATE QT_NO_KEYWORDS)
  endif()
endif()

set(CMAKE_AUTOMOC ON)
lumo_add_layer(qt src/ui/qt PUBLIC_DEPS lumo_shell lumo_linux Qt6::Widgets Qt6::Gui Qt6::Core)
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
