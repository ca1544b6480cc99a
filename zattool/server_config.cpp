#include "server_config.h"

#include <stdexcept>

namespace {

// A page file's site name: name.<16 hex digits>.js (site_page.h).
constexpr char HASHED[] = R"(\.[0-9a-f]{16}\.(js|css|wasm)$)";
constexpr char FOR_EVER[] = "public, max-age=31536000, immutable";
constexpr char ASK_AGAIN[] = "no-cache";

std::string Nginx(const SiteAddress& site) {
    const std::string at = site.Path();
    std::string text =
        "# The settings of the site of games that zattool publish wrote here. Include\n"
        "# this file in the server block that serves the site's folder at " +
        at +
        ", e.g.\n"
        "#   server { listen 80; root /var/www/games; include /var/www/games/zat-site.nginx.conf; }\n"
        "# (for a site under a longer path, alias the folder there). The page's files with\n"
        "# a hash in their names are kept for ever; the rest is asked for again each\n"
        "# time (ETag and Last-Modified give a 304 while it has not changed).\n";
    text +=
        "# The page's text packed on the way (the movies are not: .gz is packed already,\n"
        "# and a packed .ZAT would lose its ranges).\n"
        "gzip on;\ngzip_types text/javascript application/javascript text/css image/svg+xml application/json;\n";
    text += "location " + at + " {\n    add_header Cache-Control \"" + ASK_AGAIN + "\" always;\n}\n";
    // Quoted: nginx reads a bare { as the block's start.
    text += "location ~ \"^" + at + ".*" + HASHED + "\" {\n";
    text += "    types { text/javascript js; text/css css; application/wasm wasm; }\n";
    text += "    add_header Cache-Control \"" + std::string(FOR_EVER) + "\" always;\n}\n";
    text +=
        "# The movies as bytes, their .gz as a file of its own (no Content-Encoding:\n"
        "# the page unpacks it); ranges are nginx's own for files.\n";
    text += "location ~* \"^" + at + ".*\\.zat$\" {\n";
    text += "    types { } default_type application/octet-stream;\n";
    text += "    add_header Cache-Control \"" + std::string(ASK_AGAIN) + "\" always;\n}\n";
    text += "location ~* \"^" + at + ".*\\.zat\\.gz$\" {\n";
    text += "    types { } default_type application/gzip;\n    gzip off;\n";
    text += "    add_header Cache-Control \"" + std::string(ASK_AGAIN) + "\" always;\n}\n";
    text += "error_page 404 " + at + "404.html;\n";
    return text;
}

std::string Apache(const SiteAddress& site) {
    std::string text =
        "# The settings of the site of games that zattool publish wrote here, read by\n"
        "# Apache where the folder allows them (AllowOverride FileInfo). The page's\n"
        "# files with a hash in their names are kept for ever; the rest is asked for\n"
        "# again each time (ETag and Last-Modified give a 304 while it has not changed).\n"
        "<IfModule mod_mime.c>\n"
        "  # A .gz is a file of its own, never Content-Encoding: the page unpacks it.\n"
        "  RemoveEncoding .gz\n"
        "  AddType application/gzip .gz\n"
        "  AddType application/octet-stream .zat\n"
        "  AddType application/wasm .wasm\n"
        "</IfModule>\n"
        "<IfModule mod_deflate.c>\n"
        "  # The page's text packed on the way; the movies are not.\n"
        "  AddOutputFilterByType DEFLATE text/html text/javascript application/javascript text/css "
        "image/svg+xml application/json\n"
        "</IfModule>\n"
        "<IfModule mod_headers.c>\n";
    text += "  Header set Cache-Control \"" + std::string(ASK_AGAIN) + "\"\n";
    text += "  <FilesMatch \"" + std::string(HASHED) + "\">\n";
    text += "    Header set Cache-Control \"" + std::string(FOR_EVER) + "\"\n";
    text += "  </FilesMatch>\n</IfModule>\n";
    text += "ErrorDocument 404 " + site.Path() + "404.html\n";
    return text;
}

std::string Caddy(const SiteAddress& site, const std::string& root) {
    std::string text =
        "# The settings of the site of games that zattool publish wrote here. Import\n"
        "# this file in the site block that serves it, e.g.\n"
        "#   games.example.org {\n#       import " +
        root +
        "/zat-site.Caddyfile\n#   }\n"
        "# The page's files with a hash in their names are kept for ever; the rest is\n"
        "# asked for again each time (ETag and Last-Modified give a 304 while it has\n"
        "# not changed). A .gz is served as a file of its own: the page unpacks it.\n";
    text += "root * " + root + "\n";
    text += "@hashed path_regexp " + std::string(HASHED) + "\n";
    text += "@revalidated not path_regexp " + std::string(HASHED) + "\n";
    text += "@movies path_regexp (?i)\\.zat$\n";
    text += "@packed path_regexp (?i)\\.zat\\.gz$\n";
    text += "header @hashed Cache-Control \"" + std::string(FOR_EVER) + "\"\n";
    text += "header @revalidated Cache-Control \"" + std::string(ASK_AGAIN) + "\"\n";
    text += "header @movies Content-Type application/octet-stream\n";
    text += "header @packed Content-Type application/gzip\n";
    // Caddy's own list of types to pack holds neither application/gzip nor
    // application/octet-stream: the movies go as they are.
    text += "encode zstd gzip\n";
    text += "file_server\n";
    text += "handle_errors {\n    rewrite * " + site.Path() + "404.html\n    file_server\n}\n";
    return text;
}

}  // namespace

const std::vector<std::string>& ServerKindNames() {
    static const std::vector<std::string> names = {"nginx", "apache", "caddy"};
    return names;
}

ServerKind ServerKindNamed(const std::string& name) {
    if (name == "nginx") return ServerKind::NGINX;
    if (name == "apache") return ServerKind::APACHE;
    if (name == "caddy") return ServerKind::CADDY;
    throw std::invalid_argument(name);
}

ServerConfigFile ServerConfig(ServerKind kind, const SiteAddress& site, const std::string& root) {
    switch (kind) {
        case ServerKind::NGINX: return {"zat-site.nginx.conf", Nginx(site)};
        case ServerKind::APACHE: return {".htaccess", Apache(site)};
        case ServerKind::CADDY: return {"zat-site.Caddyfile", Caddy(site, root)};
    }
    return {};
}
