# Copies an SVG picture for the page with preserveAspectRatio="none" on its
# root element: the game draws pictures stretched to their boxes (as the
# window's rasteriser does), and browsers differ on how an SVG drawn into a
# box of another shape keeps its proportions unless the file says so.
#   cmake -DIN=picture.svg -DOUT=copy.svg -P cmake/stretch_svg.cmake
file(READ ${IN} svg)
string(FIND "${svg}" "<svg" root)
if(root LESS 0)
  message(FATAL_ERROR "${IN}: no <svg> element")
endif()
string(SUBSTRING "${svg}" ${root} -1 from_root)
string(FIND "${from_root}" ">" root_end)
string(SUBSTRING "${from_root}" 0 ${root_end} root_tag)
# A picture that says how it keeps its proportions is left as it is.
if(NOT root_tag MATCHES "preserveAspectRatio")
  string(SUBSTRING "${svg}" 0 ${root} before)
  string(SUBSTRING "${from_root}" 4 -1 after)
  set(svg "${before}<svg preserveAspectRatio=\"none\"${after}")
endif()
file(WRITE ${OUT} "${svg}")
