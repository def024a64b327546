# The static site: the module built from the C interface, the page's own
# files and the bundled examples, in ${CMAKE_BINARY_DIR}/site.
set(site_dir ${CMAKE_BINARY_DIR}/site)

set(exported
  sprout_new sprout_delete sprout_input sprout_open sprout_open_fragment sprout_move sprout_press
  sprout_undo sprout_redo sprout_can_undo sprout_can_redo sprout_stale sprout_picture
  sprout_selection sprout_click_symbols sprout_text sprout_text_size sprout_source
  sprout_source_size sprout_history_bytes sprout_step_grown sprout_saved_file
  sprout_saved_file_size sprout_open_example sprout_message sprout_share sprout_command
  sprout_check sprout_open_plant sprout_history_dropped sprout_share_size
  sprout_recipe sprout_palette sprout_picture_without_pointer
  sprout_grow_all sprout_selection_at malloc free)
list(TRANSFORM exported PREPEND "_")
string(REPLACE ";" "," exported "${exported}")

add_executable(sprout_module sprout_api.cpp)
target_link_libraries(sprout_module PRIVATE sprout_web diagnostics)
sprout_warnings(sprout_module)
set_target_properties(sprout_module PROPERTIES
  OUTPUT_NAME sprout
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${site_dir})
# Growth lets a large plant throw std::bad_alloc, which is caught, where a
# fixed heap would abort.
target_link_options(sprout_module PRIVATE
  --no-entry
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=2GB
  -sMODULARIZE=1
  -sEXPORT_NAME=createSprout
  -sENVIRONMENT=web,node
  -sFILESYSTEM=0
  "-sEXPORTED_FUNCTIONS=[${exported}]")

# The example that the page opens without a fragment is the one scripts/run
# opens, read from there so that the two never disagree.
file(READ ${PROJECT_SOURCE_DIR}/scripts/run run_script)
string(REGEX MATCH "examples/([A-Za-z0-9_-]+)\\.txt" found "${run_script}")
if(NOT found)
  message(FATAL_ERROR "scripts/run names no examples/NAME.txt to open")
endif()
set(default_example ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/run)

# The generation each example opens at in the page: a plant with tips to
# click that still fits the window, and a click there quick.
set(example_grow
  binary-tree 5 budding-plant 3 bush 3 flowering-tree 3 fractal-plant 3 frond 6 palm 0
  shrinking-tree 5 sprouting-plant 2 weed 4)

file(GLOB example_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.txt)
set(example_names)
set(example_levels)
foreach(file ${example_files})
  get_filename_component(name ${file} NAME_WE)
  list(APPEND example_names "\"${name}\"")
  list(FIND example_grow ${name} at)
  set(level 0)
  if(NOT at EQUAL -1)
    math(EXPR at "${at} + 1")
    list(GET example_grow ${at} level)
  endif()
  list(APPEND example_levels "\"${name}\": ${level}")
endforeach()
string(REPLACE ";" ", " example_names "${example_names}")
string(REPLACE ";" ", " example_levels "${example_levels}")
file(WRITE ${CMAKE_BINARY_DIR}/examples.json.in
  "{\"default\": \"${default_example}\", \"examples\": [${example_names}], \"grow\": {${example_levels}}}\n")
configure_file(${CMAKE_BINARY_DIR}/examples.json.in ${site_dir}/examples.json COPYONLY)

# The deflate that writes saved PNGs byte for byte as zlib does, from the
# browser tests' locked node packages (scripts/install-deps web).
# And the GIF writer of saved animations.
set(deflate_script ${PROJECT_SOURCE_DIR}/tests/web/node_modules/pako/dist/pako_deflate.min.js)
set(gif_script ${PROJECT_SOURCE_DIR}/tests/web/node_modules/omggif/omggif.js)
foreach(script ${deflate_script} ${gif_script})
  if(NOT EXISTS ${script})
    message(FATAL_ERROR "${script} is missing: run scripts/install-deps web")
  endif()
endforeach()

file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/site/*)
set(copied)
foreach(file ${page_files} ${deflate_script} ${gif_script} ${example_files})
  get_filename_component(name ${file} NAME)
  if(file IN_LIST example_files)
    set(target_file ${site_dir}/examples/${name})
  else()
    set(target_file ${site_dir}/${name})
  endif()
  add_custom_command(OUTPUT ${target_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${target_file}
    DEPENDS ${file})
  list(APPEND copied ${target_file})
endforeach()
add_custom_target(site ALL DEPENDS ${copied} sprout_module)
