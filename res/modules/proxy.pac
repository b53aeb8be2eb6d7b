// Routes the browser through the local HTTP proxy of the client. Names without a dot and the
// local and private networks stay direct; "__PROXY__" is replaced by the proxy entry when the
// client writes the file.
function FindProxyForURL(url, host) {
    if (isPlainHostName(host) || host === "localhost" || shExpMatch(host, "*.local")) {
        return "DIRECT";
    }
    if (shExpMatch(host, "127.*") || shExpMatch(host, "10.*") ||
        shExpMatch(host, "192.168.*") || /^172\.(1[6-9]|2[0-9]|3[01])\./.test(host)) {
        return "DIRECT";
    }
    return "__PROXY__";
}
