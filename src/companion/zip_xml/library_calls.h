// The functions of libzip and expat that the workbook reader calls, library
// by library: the tables it opens them by (see opened_library.h).
#pragma once

#include <expat.h>
#include <zip.h>

#define JIANLI_LIBZIP_CALLS(X)    \
    X(zip_error_init)             \
    X(zip_error_fini)             \
    X(zip_error_code_zip)         \
    X(zip_source_function_create) \
    X(zip_source_free)            \
    X(zip_open_from_source)       \
    X(zip_discard)                \
    X(zip_get_num_entries)        \
    X(zip_get_name)               \
    X(zip_stat_index)             \
    X(zip_fopen_index)            \
    X(zip_fread)                  \
    X(zip_fclose)                 \
    X(zip_file_get_error)
#define JIANLI_EXPAT_CALLS(X)         \
    X(XML_ParserCreateNS)             \
    X(XML_ParserFree)                 \
    X(XML_SetUserData)                \
    X(XML_SetElementHandler)          \
    X(XML_SetCharacterDataHandler)    \
    X(XML_SetStartDoctypeDeclHandler) \
    X(XML_SetEntityDeclHandler)       \
    X(XML_SetParamEntityParsing)      \
    X(XML_Parse)                      \
    X(XML_StopParser)                 \
    X(XML_GetCurrentLineNumber)       \
    X(XML_GetCurrentColumnNumber)
