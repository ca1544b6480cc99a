#include "server_config.h"

#include <stdexcept>
#include <string_view>

namespace {

// A page file's site name: name.<16 hex digits>.js (site_page.h).
constexpr char HASHED[] = R"(\.[0-9a-f]{16}\.(js|css|wasm)$)";
constexpr char FOR_EVER[] = "public, max-age=31536000, immutable";
constexpr char ASK_AGAIN[] = "no-cache";

// The site's path as a part of a regular expression: its signs taken as
// they are.
std::string RegexQuoted(const std::string& text) {
    std::string quoted;
    for (const char c : text) {
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos) quoted += '\\';
        quoted += c;
    }
    return quoted;
}

// A string of nginx's settings in double quotes. nginx reads a backslash
// before a quote or a backslash as an escape and keeps any other, as a
// regular expression's "\." needs.
std::string NginxQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '"';
        if (text[i] == '"' || (text[i] == '\\' && (next == '"' || next == '\\' || next == '\''))) quoted += '\\';
        quoted += text[i];
    }
    return quoted + "\"";
}

// Included into the server block of a host's existing site (Debian's
// default site has its own "location /"), the settings declare no prefix
// location, which would clash with the site's ("duplicate location") or
// take its place: the revalidation header comes from a variable of their
// own that the site's locations inherit, and the few files that need a
// type of their own come from regular-expression locations, which never
// clash, aliased to the site's folder, so that they are served from it
// whether the host's site reaches it by its root or by an alias.
std::string Nginx(const SiteAddress& site, const std::string& root) {
    const std::string at = site.Path();
    const std::string path = "^" + RegexQuoted(at);
    const std::string folder = root.ends_with('/') ? root : root + "/";
    std::string text = "# The settings of the site of games that zattool publish wrote in " + folder +
                       ", served\n"
                       "# at " +
                       at +
                       ". Include this file in the server block of the host's site that serves\n"
                       "# that folder there (by its root or an alias), e.g. in Debian's default site\n"
                       "# (/etc/nginx/sites-available/default), beside its own locations:\n"
                       "#   server {\n"
                       "#       listen 80 default_server;\n"
                       "#       root /var/www/html;\n"
                       "#       include " +
                       folder +
                       "zat-site.nginx.conf;\n"
                       "#       location / { try_files $uri $uri/ =404; }\n"
                       "#   }\n"
                       "# It declares no location of the site's path (nor /), so it meets the site's own\n"
                       "# without a clash: Cache-Control comes from $zat_site_cache, which the site's\n"
                       "# locations inherit (one that adds headers of its own must add\n"
                       "# \"add_header Cache-Control $zat_site_cache always;\" too), and the page's hashed\n"
                       "# files and the movies from locations of their own, which serve them from the\n"
                       "# folder above. The page's files with a hash in their names are kept for ever;\n"
                       "# the rest is asked for again each time (ETag and Last-Modified give a 304 while\n"
                       "# it has not changed).\n";
    text +=
        "# The page's text packed on the way (the movies are not: .gz is packed already,\n"
        "# and a packed .ZAT would lose its ranges).\n"
        "gzip on;\ngzip_types text/javascript application/javascript text/css image/svg+xml application/json;\n";
    text += "set $zat_site_cache \"\";\n";
    text += "if ($uri ~ " + NginxQuoted(path) + ") {\n    set $zat_site_cache \"" + ASK_AGAIN + "\";\n}\n";
    text += "add_header Cache-Control $zat_site_cache always;\n";
    // The captured name within the site's folder: served from there.
    text += "location ~ " + NginxQuoted(path + "(.*" + HASHED + ")") + " {\n";
    text += "    alias " + NginxQuoted(folder + "$1") + ";\n";
    text += "    types { text/javascript js; text/css css; application/wasm wasm; }\n";
    text += "    add_header Cache-Control \"" + std::string(FOR_EVER) + "\" always;\n}\n";
    text +=
        "# The movies as bytes, their .gz as a file of its own (no Content-Encoding:\n"
        "# the page unpacks it); ranges are nginx's own for files.\n";
    text += "location ~* " + NginxQuoted(path + "(.*\\.zat)$") + " {\n";
    text += "    alias " + NginxQuoted(folder + "$1") + ";\n";
    text += "    types { } default_type application/octet-stream;\n";
    text += "    add_header Cache-Control \"" + std::string(ASK_AGAIN) + "\" always;\n}\n";
    text += "location ~* " + NginxQuoted(path + "(.*\\.zat\\.gz)$") + " {\n";
    text += "    alias " + NginxQuoted(folder + "$1") + ";\n";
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
        case ServerKind::NGINX: return {"zat-site.nginx.conf", Nginx(site, root)};
        case ServerKind::APACHE: return {".htaccess", Apache(site)};
        case ServerKind::CADDY: return {"zat-site.Caddyfile", Caddy(site, root)};
    }
    return {};
}
