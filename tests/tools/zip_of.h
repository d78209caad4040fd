// A zip made in memory by libzip from named members, for tests that build
// workbooks part by part.
#pragma once

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

using zip_members = std::vector<std::pair<std::string, std::string>>;

// Each member deflated (libzip's default for data worth it) or, with
// ZIP_CM_STORE, stored.
inline std::string zip_of(const zip_members& members, zip_int32_t method = ZIP_CM_DEFAULT) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(source);
    zip_t* zip = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : members) {
        zip_int64_t index = zip_file_add(
            zip, name.c_str(), zip_source_buffer(zip, data.data(), data.size(), 0), ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), method, 0);
    }
    zip_close(zip);
    std::string out;
    zip_source_open(source);
    char chunk[4096];
    for (zip_int64_t got; (got = zip_source_read(source, chunk, sizeof chunk)) > 0;)
        out.append(chunk, static_cast<std::size_t>(got));
    zip_source_close(source);
    zip_source_free(source);
    zip_error_fini(&error);
    return out;
}
