# cmake -DCMARK=cmark-gfm -DSOURCE=docs -DOUT=playing.html -P guide_page.cmake
# The guide's Markdown made HTML by cmark-gfm, in the page of playing.html.in;
# each heading gets the id its links use ("Effects" is #effects), as on the
# sites that show Markdown.
execute_process(COMMAND ${CMARK} --extension table --to html ${SOURCE}/playing.md
  OUTPUT_VARIABLE body RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmark-gfm could not read ${SOURCE}/playing.md")
endif()
string(REGEX MATCHALL "<h[1-6]>[^<]*</h[1-6]>" headings "${body}")
foreach(heading ${headings})
  string(REGEX REPLACE "<h([1-6])>([^<]*)</h[1-6]>" "\\1;\\2" parts "${heading}")
  list(GET parts 0 level)
  list(GET parts 1 text)
  string(TOLOWER "${text}" id)
  string(REGEX REPLACE "[^a-z0-9 -]" "" id "${id}")
  string(REPLACE " " "-" id "${id}")
  string(REPLACE "${heading}" "<h${level} id=\"${id}\">${text}</h${level}>" body "${body}")
endforeach()
file(READ ${SOURCE}/playing.html.in page)
string(REPLACE "{{{ GUIDE }}}" "${body}" page "${page}")
file(WRITE ${OUT} "${page}")
