# Writes OUTPUT from TEMPLATE with @FERROWICK_INPUT_MIME_TYPES@ replaced by the contents of
# MIME_TYPES_FILE (one line, as the input_mime_types tool prints it).
file(READ "${MIME_TYPES_FILE}" FERROWICK_INPUT_MIME_TYPES)
string(STRIP "${FERROWICK_INPUT_MIME_TYPES}" FERROWICK_INPUT_MIME_TYPES)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
