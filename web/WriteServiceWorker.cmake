# Writes the service worker from its template, run by the build once the
# site's files are in place:
#   cmake -DTEMPLATE=... -DOUTPUT=... -DFOLDER=... -DVERSION=... -DFILES=a;b -P
# Its cache is named by the program's version and a digest of the files it
# keeps, so that any change of the site makes a new cache and a new worker.
set(digests "")
set(quoted "'./'")
foreach(file ${FILES})
  file(SHA256 ${FOLDER}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 content "${digests}")
string(SUBSTRING ${content} 0 16 content)
set(ALTROVA_WEB_CACHE_NAME "altrova-${VERSION}-${content}")
set(ALTROVA_WEB_CACHED_FILES "${quoted}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
