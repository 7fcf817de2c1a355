# The application's Qt targets: the model, the theme and their tests. They are
# compiled as position-independent code with Qt's defines, so they share
# precompiled headers of their own rather than the engine's.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick DBus Widgets Concurrent Pdf Test QuickTest)

# Every application target links the same Qt modules, so the defines Qt adds
# are the same everywhere and one precompiled header fits them all.
add_library(rz_qt_base INTERFACE)
# Pdf draws the pages of received originals in the document window.
target_link_libraries(rz_qt_base INTERFACE Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick Qt6::DBus
                                           Qt6::Widgets Qt6::Concurrent Qt6::Pdf)
target_compile_definitions(rz_qt_base INTERFACE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII
                                                 QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

set(RZ_QT_HEADERS
  <QAbstractListModel> <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QPointer>
  <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QtQml/QQmlEngine>)

# The engine headers that most units of the application and its tests read,
# through the model's header and the facets' headers: parsing them took
# about two and a half seconds a unit. They change seldom, unlike the model.
set(RZ_MODEL_ENGINE_HEADERS
  ${PROJECT_SOURCE_DIR}/src/income/Income.h ${PROJECT_SOURCE_DIR}/src/ledger/AppSettings.h
  ${PROJECT_SOURCE_DIR}/src/ledger/Edits.h ${PROJECT_SOURCE_DIR}/src/sources/MailboxSource.h
  ${PROJECT_SOURCE_DIR}/src/store/Store.h ${PROJECT_SOURCE_DIR}/src/store/StoreLock.h
  ${PROJECT_SOURCE_DIR}/src/store/StoreRestore.h)

# The standard and Qt headers every unit of the application's libraries
# reads, and the engine headers above, parsed once, with the include folders
# and defines the model's library gives whatever links it. The model's own
# header is not among them: a change to it would make every unit of the
# application again, where only the units that include it need to be.
add_library(rz_qt_pch OBJECT ${PROJECT_BINARY_DIR}/rz_precompiled.cpp)
target_link_libraries(rz_qt_pch PRIVATE rz_qt_base nlohmann_json::nlohmann_json)
target_include_directories(rz_qt_pch PRIVATE ${PROJECT_SOURCE_DIR}/app
                           $<TARGET_PROPERTY:rz_app,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(rz_qt_pch PRIVATE $<TARGET_PROPERTY:rz_app,INTERFACE_COMPILE_DEFINITIONS>)
target_precompile_headers(rz_qt_pch PRIVATE ${RZ_COMMON_HEADERS} ${RZ_QT_HEADERS}
                          ${RZ_MODEL_ENGINE_HEADERS})
rz_own_checkout_pch(rz_qt_pch)
# The test programs' precompiled header, rz_qt_test_pch, is made in tests/app:
# Qt's test library defines the folder a test program is built in, so the
# header must be made in the same folder as the programs that use it.

# Every .cpp and .h of the folders (moc reads the headers), into `out`. An
# entry may name files of a folder by a pattern ("app/Income/*Facet*"): the
# .cpp and .h files it matches.
function(rz_app_sources out)
  set(sources)
  foreach(folder IN LISTS ARGN)
    if(folder MATCHES "\\*")
      set(pattern ${folder})
    else()
      set(pattern ${folder}/*)
    endif()
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${pattern}.cpp
                                               ${PROJECT_SOURCE_DIR}/${pattern}.h)
    list(APPEND sources ${folder_sources})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A section's folder holds its facet of the model beside its presenters and
# views; the facets belong to the model's library, whatever folder they are in.
set(RZ_FACET_FILES "/[A-Za-z]+Facet[A-Za-z]*\\.(cpp|h)$")

# One static library of the application from every .cpp in its folders; moc
# runs on the headers that declare Qt objects. EXCLUDE leaves out the files
# whose paths match it.
function(rz_add_app_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "FOLDERS;LINKS" ${ARGN})
  rz_app_sources(sources ${ARG_FOLDERS})
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC rz_qt_base ${ARG_LINKS})
  target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(${name} REUSE_FROM rz_qt_pch)
  rz_unity_build(${name})
endfunction()

# One GoogleTest executable per application library; Qt runs without a
# display (offscreen), and QSignalSpy watches the model's notifications.
function(rz_add_app_tests name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS;LABELS" ${ARGN})
  rz_app_sources(sources ${ARG_FOLDERS})
  if(NOT sources)
    return()
  endif()
  foreach(link IN LISTS ARG_LINKS)
    if(NOT TARGET ${link})
      return()
    endif()
  endforeach()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/app/QtTestMain.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/src
                                             ${PROJECT_SOURCE_DIR}/tests)
  # The tests that draw receipt e-mails do it in their own process, with the
  # web renderer.
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} rz_mailrender rz_qt_base Qt6::Test
                                        GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  target_compile_options(${name} PRIVATE ${RZ_TEST_OPTIMISATION})
  target_precompile_headers(${name} REUSE_FROM rz_qt_test_pch)
  target_compile_definitions(${name} PRIVATE
    RZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    RZ_PYTHON3="${RZ_PYTHON3}"
    RZ_SHARED_DIR="${RZ_SHARED_DIR}")
  rz_unity_build(${name} ${RZ_TEST_UNITY_BATCH})
  rz_test_program(${name})
  rz_discover_suites(${name} LABELS ${ARG_LABELS} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
