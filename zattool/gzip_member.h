// A file packed as one gzip member (RFC 1952) with zlib: the original
// file's name and modification time in its header, as gzip writes them,
// so that gunzip -N gives the file back under its name. The same bytes,
// name and time always give the same member: a movie that has not changed
// packs to what was packed before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A ToolFailure (file: name) when zlib fails, which it does only when it
// has no memory.
std::vector<std::uint8_t> GzipMember(const std::uint8_t* bytes, std::size_t count, const std::string& name,
                                     std::int64_t modified);
