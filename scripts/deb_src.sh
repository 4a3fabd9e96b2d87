# Debian's source packages for `apt-get source`, which the Windows and browser builds use to
# build SDL from Debian's own sources: they need a deb-src entry beside the machine's deb entry.
# Sourced by those build scripts, which set SUDO.

# True when apt already has a deb-src entry.
has_deb_src_entry() {
  grep -rqs '^\(Types:.*deb-src\|deb-src[[:space:]]\)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

# Adds one for Debian 12's main archive; apt's lists need updating afterwards.
write_deb_src_entry() {
  $SUDO tee /etc/apt/sources.list.d/indebt-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
}
