# Checks the vyn tool's usage, version and argument errors: cmake -DVYN=<path to vyn> -P cli_check.cmake
function(expect_run Expected Pattern)
  execute_process(COMMAND ${VYN} ${ARGN} RESULT_VARIABLE Rc OUTPUT_VARIABLE Out ERROR_VARIABLE Err)
  if(NOT Rc EQUAL Expected)
    message(FATAL_ERROR "vyn ${ARGN}: exit code ${Rc}, expected ${Expected}\n${Out}${Err}")
  endif()
  if(NOT "${Out}${Err}" MATCHES "${Pattern}")
    message(FATAL_ERROR "vyn ${ARGN}: output does not match '${Pattern}':\n${Out}${Err}")
  endif()
endfunction()

expect_run(0 "^vyn [0-9]+\\.[0-9]+\\.[0-9]+\n$" --version)
expect_run(0 "Usage: vyn COMMAND" --help)
expect_run(0 "Usage: vyn COMMAND" help)
expect_run(2 "no command given")
expect_run(2 "unknown command 'frobnicate'" frobnicate)
expect_run(2 "unknown option '--frob'" --frob)
expect_run(2 "vyn version: takes no arguments\nTry 'vyn version --help'" --version extra)
expect_run(0 "1\\. VYN_vynbase +initialised\n.*6\\. VYN_filesys +initialised\n" info)
expect_run(2 "vyn info: takes no arguments" info extra)
expect_run(0 "^ 1\\.23450E\\+03\n$" format 1234.5 12 -2)
expect_run(0 "^-0001\\.50\n$" format -1.5 -8 2)
expect_run(0 "^3\n$" format 2.5 0 0)
expect_run(0 "^ 3\\.645199531882474602528E-4951\n$" format 0x1p-16445 30 -1)
expect_run(2 "vyn format: VALUE must be a number, not '1\\.5x'" format 1.5x 8 2)
expect_run(2 "vyn format: takes three arguments" format 1 2)
expect_run(2 "vyn format: WIDTH must lie in" format 1 3000000000 2)
expect_run(0 "^   123\\.5\n$" sigdig 123.456 8 4)
expect_run(0 "^    123456\n$" sigdig 123456 10 3)
expect_run(2 "vyn sigdig: DIGITS must be an integer" sigdig 1 8 x)
expect_run(0 "^01:02:03\\.50\n$" timestring 3723.5 0)
expect_run(0 "^ 1h02'03\"\n$" timestring 3723.5 3)
expect_run(2 "vyn timestring: FORMAT must be one of 0\\.\\.5, not '6'" timestring 3723.5 6)
expect_run(2 "vyn timestring: FORMAT must be one of 0\\.\\.5" timestring 1 256)
expect_run(2 "vyn timestring: SECONDS must be a number" timestring 1:00 1)

# Checksums and codecs, on the fixtures in tests/data and on scratch files.
set(CHECKSUM_DATA ${CMAKE_CURRENT_LIST_DIR}/../data)
set(CHECKSUM_WORK ${CMAKE_CURRENT_BINARY_DIR}/checksums-cli)
file(REMOVE_RECURSE ${CHECKSUM_WORK})
file(MAKE_DIRECTORY ${CHECKSUM_WORK})
# Runs vyn ARGN with standard input from Input and standard output into Output.
function(expect_pipe Expected Input Output)
  execute_process(COMMAND ${VYN} ${ARGN} RESULT_VARIABLE Rc INPUT_FILE ${Input}
                  OUTPUT_FILE ${Output} ERROR_VARIABLE Err)
  if(NOT Rc EQUAL Expected)
    message(FATAL_ERROR "vyn ${ARGN} < ${Input}: exit code ${Rc}, expected ${Expected}\n${Err}")
  endif()
endfunction()
function(expect_same_bytes A B)
  file(READ ${A} HexA HEX)
  file(READ ${B} HexB HEX)
  if(NOT HexA STREQUAL HexB)
    message(FATAL_ERROR "${A} and ${B} differ:\n${HexA}\n${HexB}")
  endif()
endfunction()
expect_run(0 "^cbf43926  [^\n]*checksums_check\\.txt\n$" crc32 ${CHECKSUM_DATA}/checksums_check.txt)
expect_run(0 "^31c3  [^\n]*checksums_check\\.txt\n$" crc16 ${CHECKSUM_DATA}/checksums_check.txt)
expect_run(0 "^29b1  " crc16 --ccitt ${CHECKSUM_DATA}/checksums_check.txt)
expect_run(0 "^f7c3bc1d808e04732adf679965ccc34ca7ae3441  [^\n]*check\\.txt\n$"
           sha1 ${CHECKSUM_DATA}/checksums_check.txt)
expect_run(1 "cbf43926  .*vyn crc32: [^\n]*/missing\\.bin: No such file or directory\n$" crc32
           ${CHECKSUM_DATA}/checksums_check.txt ${CHECKSUM_WORK}/missing.bin)
expect_run(1 "^vyn sha1: [^\n]*/missing\\.bin: No such file or directory\n$" sha1
           ${CHECKSUM_WORK}/missing.bin)
expect_run(2 "vyn crc16: unknown option '--frob'" crc16 --frob)
expect_run(2 "vyn ascii85: takes at most one FILE" ascii85 a b)
expect_run(0 "^0etOA2\\)\\[BQ!Z~>\n$" ascii85 ${CHECKSUM_DATA}/checksums_check.txt)
file(WRITE ${CHECKSUM_WORK}/abcde.a85 "5sdq,\n!f~>")
expect_run(0 "^ABCDE$" ascii85 -d ${CHECKSUM_WORK}/abcde.a85)
file(WRITE ${CHECKSUM_WORK}/bad.a85 "5s dq,~>")
expect_run(1 "vyn ascii85: [^\n]*/bad\\.a85: character outside" ascii85 -d ${CHECKSUM_WORK}/bad.a85)
expect_pipe(0 ${CHECKSUM_DATA}/checksums_check.txt ${CHECKSUM_WORK}/stdin.sha1 sha1)
file(READ ${CHECKSUM_WORK}/stdin.sha1 StdinSha1)
if(NOT StdinSha1 STREQUAL "f7c3bc1d808e04732adf679965ccc34ca7ae3441  -\n")
  message(FATAL_ERROR "vyn sha1 < checksums_check.txt: ${StdinSha1}")
endif()
expect_pipe(0 ${CHECKSUM_DATA}/rle_sample.bin ${CHECKSUM_WORK}/sample.rle rle)
expect_same_bytes(${CHECKSUM_WORK}/sample.rle ${CHECKSUM_DATA}/rle_sample.rle)
expect_pipe(0 ${CHECKSUM_DATA}/rle_sample.rle ${CHECKSUM_WORK}/sample.bin rle -d)
expect_same_bytes(${CHECKSUM_WORK}/sample.bin ${CHECKSUM_DATA}/rle_sample.bin)
expect_pipe(0 ${CHECKSUM_DATA}/rle_sample.bin ${CHECKSUM_WORK}/sample.a85 ascii85 -)
expect_pipe(0 ${CHECKSUM_WORK}/sample.a85 ${CHECKSUM_WORK}/sample.back ascii85 -d)
expect_same_bytes(${CHECKSUM_WORK}/sample.back ${CHECKSUM_DATA}/rle_sample.bin)
file(REMOVE_RECURSE ${CHECKSUM_WORK})
# vyn grep: files, standard input, options and pattern errors.
set(GREP_DATA ${CMAKE_CURRENT_LIST_DIR}/../data/grep)
expect_run(0 "^1:7-9:alpha 123\n3:7-8:Gamma 45 b\n$" grep "[0-9]+" ${GREP_DATA}/lines.txt)
expect_run(0 "^3:1-3:Gamma 45 b\n$" grep -i GAM ${GREP_DATA}/lines.txt)
expect_run(0 "^4:6-6:last € line\n$" grep "[^ -~]" ${GREP_DATA}/lines.txt)
expect_run(1 "^$" grep gam ${GREP_DATA}/lines.txt)
expect_run(0 "^[^\n]*lines.txt:2:1-4:beta\n[^\n]*more.txt:2:1-3:but 7 here\n$"
  grep "^b[a-z]+" ${GREP_DATA}/lines.txt ${GREP_DATA}/more.txt)
expect_run(0 "^1:1-2:-a\n$" grep -- -a ${GREP_DATA}/minus.txt)
expect_run(2 "^vyn grep: [^\n]*/missing\\.txt: No such file or directory\n$" grep a
           ${GREP_DATA}/missing.txt)
expect_run(2 "vyn grep: PATTERN: \\*, \\?, \\+ have to be applied to groups or sets only" grep "a**")
expect_run(2 "vyn grep: takes a PATTERN" grep -i)
expect_run(2 "vyn grep: unknown option '-x'" grep -x a)
execute_process(COMMAND ${VYN} grep "^beta$" INPUT_FILE ${GREP_DATA}/lines.txt
  RESULT_VARIABLE Rc OUTPUT_VARIABLE Out)
if(NOT Rc EQUAL 0 OR NOT Out STREQUAL "2:1-4:beta\n")
  message(FATAL_ERROR "vyn grep on standard input: exit code ${Rc}, output:\n${Out}")
endif()
# vyn sort: a CSV and a tab-separated fixture sorted by a column both ways (every key differs from
# the others after folding A..Z, so the order is unique), cells that cannot hold a field, errors.
set(SORT_DATA ${CMAKE_CURRENT_LIST_DIR}/../data/strarray)
set(SORT_WORK ${CMAKE_CURRENT_BINARY_DIR}/sort-cli)
file(REMOVE_RECURSE ${SORT_WORK})
file(MAKE_DIRECTORY ${SORT_WORK})
# Runs vyn sort ARGN and requires exit code 0, exactly Expected on standard output and standard
# error matching ErrPattern.
function(expect_sort Expected ErrPattern)
  execute_process(COMMAND ${VYN} sort ${ARGN} RESULT_VARIABLE Rc OUTPUT_VARIABLE Out
                  ERROR_VARIABLE Err)
  if(NOT Rc EQUAL 0 OR NOT Out STREQUAL Expected OR NOT Err MATCHES "${ErrPattern}")
    message(FATAL_ERROR "vyn sort ${ARGN}: exit code ${Rc}, output:\n${Out}\nerrors:\n${Err}\n"
                        "expected output:\n${Expected}")
  endif()
endfunction()
# Column 1 ascending: "émile" goes last, as only A..Z fold and é (U+00E9) lies above z. The quoted
# fields come back quoted, the line break inside one included, and the short row stays short.
expect_sort([=[adam,Zürich,plain
Bob,"Basel, BS"
carla,Chur,x
Zoe,Bern,"says ""hi"""
émile,aarau,"two
lines",extra
]=] "^$" ${SORT_DATA}/people.csv)
expect_sort([=[adam,Zürich,plain
carla,Chur,x
Zoe,Bern,"says ""hi"""
Bob,"Basel, BS"
émile,aarau,"two
lines",extra
]=] "^$" ${SORT_DATA}/people.csv --column 2 --descending)
expect_sort([=[émile,aarau,"two
lines",extra
Bob,"Basel, BS"
Zoe,Bern,"says ""hi"""
carla,Chur,x
adam,Zürich,plain
]=] "^$" --column 2 -- ${SORT_DATA}/people.csv)
# Tab-separated, CR LF line ends, an empty line skipped, no line end at the end: the comma needs
# no quotes there, the quote does.
expect_sort("A1\t\"q\"\"t\"\nb2\tx,y\nc3\tplain\n" "^$" ${SORT_DATA}/codes.tsv)
expect_sort("c3\tplain\nb2\tx,y\nA1\t\"q\"\"t\"\n" "^$" --descending ${SORT_DATA}/codes.tsv)
# A field of 255 characters and the euro sign (in Windows-1252) fit a cell; an empty field alone
# keeps its quotes. One character more, or a character outside Windows-1252, stops the sort.
string(REPEAT "a" 255 Cell255)
file(WRITE ${SORT_WORK}/long.csv "${Cell255},1\nb€,2\n\"\"\n")
expect_sort("\"\"\n${Cell255},1\nb€,2\n" "^$" ${SORT_WORK}/long.csv)
file(WRITE ${SORT_WORK}/longer.csv "b,1\n${Cell255}z,2\n")
expect_run(1 "^vyn sort: [^\n]*/longer\\.csv: line 2, column 1: a cell cannot hold the field's 256 characters \\(255 at most\\)\n$"
           sort ${SORT_WORK}/longer.csv)
file(WRITE ${SORT_WORK}/check.csv "b,1\nc,\"x\ny\"\na,\"x\ny✓\"\n")
expect_run(1 "^vyn sort: [^\n]*/check\\.csv: line 4, column 2: a cell cannot hold U\\+2713 \\(✓\\), which is not in Windows-1252\n$"
           sort ${SORT_WORK}/check.csv)
file(WRITE ${SORT_WORK}/open.csv "b,\"x\na,y\n")
expect_sort("b,\"x\na,y\"\n" "the last quoted field is not closed" ${SORT_WORK}/open.csv)
file(WRITE ${SORT_WORK}/empty.csv "\n\n")
expect_sort("" "^$" ${SORT_WORK}/empty.csv --column 7)
expect_run(1 "^vyn sort: [^\n]*/missing\\.csv: No such file or directory\n$" sort
           ${SORT_WORK}/missing.csv)
expect_run(2 "vyn sort: --column must lie in 1\\.\\.2147483647, not 0\nTry 'vyn sort --help'"
           sort ${SORT_DATA}/people.csv --column 0)
expect_run(2 "vyn sort: --column must be an integer, not 'x'" sort ${SORT_DATA}/people.csv --column x)
expect_run(2 "vyn sort: option '--column' needs a value" sort ${SORT_DATA}/people.csv --column)
expect_run(2 "vyn sort: --column 5 lies beyond the widest row \\(4 fields\\)" sort
           ${SORT_DATA}/people.csv --column 5)
expect_run(2 "vyn sort: unknown option '--frob'" sort --frob ${SORT_DATA}/people.csv)
expect_run(2 "vyn sort: takes one FILE, not also 'more.csv'" sort ${SORT_DATA}/people.csv more.csv)
file(REMOVE_RECURSE ${SORT_WORK})
