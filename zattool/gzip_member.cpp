#include "gzip_member.h"

#include <zlib.h>

#include <limits>

#include "tool_error.h"

namespace {

// zlib's windowBits for a gzip wrapper: the largest window, plus 16.
constexpr int GZIP_WINDOW_BITS = 15 + 16;
constexpr int MEMORY_LEVEL = 9;
constexpr int OS_UNIX = 3;

struct Deflating {
    z_stream stream{};
    bool started = false;
    ~Deflating() {
        if (started) deflateEnd(&stream);
    }
};

}  // namespace

std::vector<std::uint8_t> GzipMember(const std::uint8_t* bytes, std::size_t count, const std::string& name,
                                     std::int64_t modified) {
    Deflating deflating;
    z_stream& stream = deflating.stream;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw ToolFailure(name, "zlib could not start packing it");
    }
    deflating.started = true;
    // The header's name is Latin-1 text ended by a zero byte; its time a
    // 32-bit count of seconds, 0 where none is known.
    std::string headerName = name;
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(headerName.data());
    header.time =
        modified > 0 && modified <= std::numeric_limits<std::uint32_t>::max() ? static_cast<uLong>(modified) : 0;
    header.os = OS_UNIX;
    if (deflateSetHeader(&stream, &header) != Z_OK) throw ToolFailure(name, "zlib could not start packing it");

    std::vector<std::uint8_t> packed(deflateBound(&stream, static_cast<uLong>(count)) + headerName.size() + 1);
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(count);
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while ((result = deflate(&stream, Z_FINISH)) == Z_OK) {
        // The bound was too small after all: more room, the same stream.
        const std::size_t done = packed.size() - stream.avail_out;
        packed.resize(packed.size() * 2);
        stream.next_out = packed.data() + done;
        stream.avail_out = static_cast<uInt>(packed.size() - done);
    }
    if (result != Z_STREAM_END) throw ToolFailure(name, "zlib could not pack it");
    packed.resize(packed.size() - stream.avail_out);
    return packed;
}
