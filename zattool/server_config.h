// The settings a web server needs to serve a published site well, written
// by publish --server-config beside the site: the page's files with hashed
// names kept for ever by browsers and caches; everything else (the index,
// the game pages, their descriptions, posters and movies) asked for again
// each time, answered 304 while it has not changed; a movie as bytes and
// its .gz as a file of its own (never labelled Content-Encoding, which
// would have the browser unpack it); ranges on the movies; the site's
// 404.html for a missing address.
#pragma once

#include <string>
#include <vector>

#include "site_index.h"

enum class ServerKind { NGINX, APACHE, CADDY };

struct ServerConfigFile {
    std::string file;  // in OUTDIR: "zat-site.nginx.conf", ".htaccess", "zat-site.Caddyfile"
    std::string text;
};

// The kinds by the names --server-config takes: nginx, apache, caddy.
const std::vector<std::string>& ServerKindNames();
ServerKind ServerKindNamed(const std::string& name);

// root: the site's folder on the host, as the Caddyfile names it.
ServerConfigFile ServerConfig(ServerKind kind, const SiteAddress& site, const std::string& root);
