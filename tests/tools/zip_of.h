// A zip made in memory by libzip from named members, for tests that build
// workbooks part by part.
#pragma once

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

using zip_members = std::vector<std::pair<std::string, std::string>>;

inline std::string zip_of(const zip_members& members) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(source);
    zip_t* zip = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : members)
        zip_file_add(zip, name.c_str(), zip_source_buffer(zip, data.data(), data.size(), 0),
                     ZIP_FL_ENC_UTF_8);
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
