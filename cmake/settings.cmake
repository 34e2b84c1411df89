# Every shared secret and marker of the build lives here, and only here.
# The game, its tools and its test peers all read them from the generated
# header zv_build_settings.h, so they always agree.
set(ZV_PACKET_KEY    "zvPk7q2Lm9" CACHE STRING "10-byte XXTEA key of every packet body")
set(ZV_FILE_KEY      "tK4nW8rQ"   CACHE STRING "8-byte XXTEA key of data files and the settings record")
set(ZV_FILE_MARKER   "ZUVADATA01" CACHE STRING "10-byte marker that begins every decrypted data file")
set(ZV_SIGN_PREFIX   "zv"         CACHE STRING "two-letter prefix of the frame signature text")
set(ZV_CLIENT_VERSION "1.0.36"    CACHE STRING "client version text, signed into frames and compared by the update check")
set(ZV_LAN_LINK_KEY  "lan"        CACHE STRING "local connection key of LAN battle links (they never receive a hello)")
set(ZV_LAN_PORT      28001        CACHE STRING "TCP port of the battle host's listener")
set(ZV_MAX_LAN_LINKS 8            CACHE STRING "most LAN guests one battle host accepts")
set(ZV_LAN_SCAN_PORT 28100        CACHE STRING "UDP port of the LAN scan's probes and answers")
set(ZV_LOGIN_PASSWORD "460318"    CACHE STRING "six-digit password of channel and guest logins to the account server")

foreach(pair "ZV_PACKET_KEY;10" "ZV_FILE_KEY;8" "ZV_FILE_MARKER;10" "ZV_SIGN_PREFIX;2")
  list(GET pair 0 var)
  list(GET pair 1 len)
  string(LENGTH "${${var}}" actual)
  if(NOT actual EQUAL len)
    message(FATAL_ERROR "${var} must be exactly ${len} characters, got ${actual}")
  endif()
endforeach()
if(NOT ZV_LOGIN_PASSWORD MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "ZV_LOGIN_PASSWORD must be six digits")
endif()
string(LENGTH "${ZV_LAN_LINK_KEY}" lan_key_len)
if(lan_key_len LESS 1 OR lan_key_len GREATER 8)
  message(FATAL_ERROR "ZV_LAN_LINK_KEY must be 1 to 8 characters (a connection key)")
endif()

set(ZV_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/zv_build_settings.h.in" "${ZV_GENERATED_DIR}/zv_build_settings.h" @ONLY)

# Where the build packs content/ (readable tables and maps) into data files.
set(ZV_PACKED_CONTENT_DIR "${CMAKE_BINARY_DIR}/content")
