# Writes OUT/sw.js from TEMPLATE with the build's id: a hash of what the page downloads, so any
# change gives the service worker a new cache and an unchanged build keeps the old one.
set(id "")
foreach(f kwafe.js kwafe.wasm kwafe.data english.js english.data)
  file(SHA256 ${OUT}/${f} h)
  string(APPEND id ${h})
endforeach()
file(SHA256 ${PAGE} h)
string(APPEND id ${h})
string(SHA256 id "${id}")
string(SUBSTRING ${id} 0 16 KWAFE_BUILD_ID)
configure_file(${TEMPLATE} ${OUT}/sw.js @ONLY)
