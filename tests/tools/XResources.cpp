// What one process holds in the X server, summed over all its connections (X-Resource 1.2 client ids):
//
//   x_resources PID
//   clients=2 windows=3 pixmaps=0 pictures=4 gcs=2 other=12 pixmap_bytes=0
//
// scripts/soak samples it to see whether the application's X resources stay flat.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace {

// Owns an xcb reply and frees it with std::free. A null reply, as returned on error, stays null
// and frees nothing.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

std::string atomName(xcb_connection_t* c, xcb_atom_t atom) {
    // Each atom's name is cached for the run, so each resource type costs one round trip. A failed
    // lookup is cached as an empty name, and that type then counts as other.
    static std::map<xcb_atom_t, std::string> names;
    if (const auto it = names.find(atom); it != names.end()) return it->second;
    const auto r = reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    std::string name =
        r ? std::string(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get())) : "";
    return names[atom] = name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_resources PID\n");
        return 2;
    }
    // An argument with no leading digits gives 0.
    const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "x_resources: no display\n");
        return 1;
    }
    // Version 1.2 is asked for because the client-id query used below needs it. A missing reply or
    // an older server ends with status 1.
    const auto version = reply(xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
    if (!version || version->server_major < 1 || (version->server_major == 1 && version->server_minor < 2)) {
        std::fprintf(stderr, "x_resources: the X server has no X-Resource 1.2\n");
        return 1;
    }
    // Client 0 asks for every client.
    const xcb_res_client_id_spec_t all{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    // Only clients that report a PID come back with a value. That value is the PID the loop
    // matches.
    const auto ids = reply(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &all), nullptr));
    if (!ids) return 1;

    long clients = 0, windows = 0, pixmaps = 0, pictures = 0, gcs = 0, other = 0;
    unsigned long long pixmapBytes = 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        // Entries without a value carry no PID and are skipped, as are other processes' clients.
        if (xcb_res_client_id_value_value_length(it.data) < 1 ||
            *xcb_res_client_id_value_value(it.data) != pid)
            continue;
        ++clients;
        // The entry's client id names this connection in the two per-client queries that follow.
        const xcb_window_t client = it.data->spec.client;
        const auto resources = reply(
            xcb_res_query_client_resources_reply(c, xcb_res_query_client_resources(c, client), nullptr));
        if (resources) {
            for (auto t = xcb_res_query_client_resources_types_iterator(resources.get()); t.rem;
                 xcb_res_type_next(&t)) {
                const std::string name = atomName(c, t.data->resource_type);
                // Four type names get their own counters, and every other name, including an empty
                // one, adds to other.
                long& slot = name == "WINDOW"    ? windows
                             : name == "PIXMAP"  ? pixmaps
                             : name == "PICTURE" ? pictures
                             : name == "GC"      ? gcs
                                                 : other;
                slot += t.data->count;
            }
        }
        // The byte total comes in two 32-bit halves. For example, bytes_overflow 1 and bytes 16
        // give 4294967312. A missing reply adds nothing.
        const auto bytes = reply(xcb_res_query_client_pixmap_bytes_reply(
            c, xcb_res_query_client_pixmap_bytes(c, client), nullptr));
        if (bytes)
            pixmapBytes += (static_cast<unsigned long long>(bytes->bytes_overflow) << 32) + bytes->bytes;
    }
    // The line is printed even when no client matched, with every count at zero.
    std::printf("clients=%ld windows=%ld pixmaps=%ld pictures=%ld gcs=%ld other=%ld pixmap_bytes=%llu\n",
                clients, windows, pixmaps, pictures, gcs, other, pixmapBytes);
    xcb_disconnect(c);
    return 0;
}
