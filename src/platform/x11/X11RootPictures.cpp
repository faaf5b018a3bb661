/*
 * Paints one monitor's picture into a new root pixmap and reads back which pictures the root
 * shows, each time on its own short-lived Connection. set runs paint on the worker queue_: it
 * checks that the server's pixel layout matches QImage::Format_RGB32, copies the current root
 * pixmap so other monitors keep their image, uploads the scaled picture in strips, then publishes
 * the pixmap through _XROOTPMAP_ID, ESETROOT_PMAP_ID and a JSON record property. read runs
 * readState, which trusts that record only while its "pixmap" field equals the pixmap
 * _XROOTPMAP_ID names. Both hand their result back through a queued call on context_, so done runs
 * on context_'s thread.
 */
#include "platform/x11/X11RootPictures.h"

#include "foundation/Log.h"
#include "platform/x11/Xcb.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <memory>

namespace flurrin {
namespace {

// One short connection to the server, closed when it goes.
class Connection {
public:
    // Opens the display named by `display`, or the environment's when the name is empty;
    // xcb_connect also reports which screen that name selects.
    explicit Connection(const QString& display) {
        const QByteArray name = display.toLocal8Bit();
        int screenNumber = 0;
        c_ = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
        // On a failed connect screen_ stays null, so ok() is false; the destructor still
        // disconnects c_.
        if (xcb_connection_has_error(c_)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        // Walks the roots to the selected screen; a screen number past the last root leaves
        // screen_ null.
        for (int i = 0; it.rem && i < screenNumber; ++i)
            xcb_screen_next(&it);
        if (it.rem) screen_ = it.data;
    }
    ~Connection() { xcb_disconnect(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Callers must check ok() before screen() or root(), both of which dereference screen_.
    bool ok() const { return screen_ && !xcb_connection_has_error(c_); }
    xcb_connection_t* get() const { return c_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }

    xcb_atom_t atom(const char* name) const { return xcb::atom(c_, name); }
    // The pixmap id stored in `property` on the root, only when it holds at least one 32-bit
    // PIXMAP item; otherwise none.
    std::optional<xcb_pixmap_t> pixmapProperty(xcb_atom_t property) const {
        xcb::PropertyRequest r = xcb::getProperty(c_, root(), property, XCB_ATOM_PIXMAP, 1);
        if (!r || r->type != XCB_ATOM_PIXMAP || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
            return std::nullopt;
        return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(r.get()));
    }
    // A property of any type read as raw bytes; an empty array when it is missing or not 8-bit.
    QByteArray textProperty(xcb_atom_t property) const {
        xcb::PropertyRequest r = xcb::getProperty(c_, root(), property, XCB_GET_PROPERTY_TYPE_ANY, 1 << 16);
        if (!r || r->format != 8) return {};
        return {static_cast<const char*>(xcb_get_property_value(r.get())),
                xcb_get_property_value_length(r.get())};
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};

// Root property holding the JSON record {"pixmap": id, "pictures": {monitor id: file path}} that
// paint writes and currentRecord reads.
const char* recordAtom = "_VELTA_DESKTOP_PICTURES";

// Our record, when it describes the pixmap the root shows now.
std::optional<QJsonObject> currentRecord(const Connection& x) {
    // A missing or unparsable record becomes an empty object whose "pixmap" defaults to -1, which
    // never equals a pixmap id, so it yields none, as does a root without _XROOTPMAP_ID.
    const auto shown = x.pixmapProperty(x.atom("_XROOTPMAP_ID"));
    const QJsonObject record = QJsonDocument::fromJson(x.textProperty(x.atom(recordAtom))).object();
    if (!shown || record.value(QLatin1String("pixmap")).toDouble(-1) != static_cast<double>(*shown))
        return std::nullopt;
    // The "pictures" field; an empty object when it is absent or not an object.
    return record.value(QLatin1String("pictures")).toObject();
}

// The root's pixel layout when we can paint it: 24 or 32 bits of depth in 32-bit pixels, 8 bits per
// colour in the order QImage::Format_RGB32 keeps them, least significant byte first.
bool paintableRoot(const Connection& x) {
    const xcb_setup_t* setup = xcb_get_setup(x.get());
    // Format_RGB32 keeps each pixel as a 32-bit 0xffRRGGBB word; with LSB-first image order the
    // server reads those bytes the same way, so scanlines upload without conversion.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool bpp32 = false;
    // The last pixmap format listed for the root depth decides; a depth with no listed format
    // leaves bpp32 false.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == x.screen().root_depth) bpp32 = f.data->bits_per_pixel == 32;
    if (!bpp32) return false;
    for (auto d = xcb_screen_allowed_depths_iterator(&x.screen()); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            // Only the root visual matters: the first match decides, and its masks must put red,
            // green and blue where 0x00RRGGBB has them.
            if (v.data->visual_id != x.screen().root_visual) continue;
            return v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
        }
    }
    return false;
}

// The picture scaled to cover `size`, centred and clipped.
QImage covering(const QString& path, QSize size) {
    QImageReader reader(path);
    // Applies the file's orientation tag before scaling.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // An unreadable file or an empty target gives a null image, which paint treats as failure.
    if (image.isNull() || size.isEmpty()) return {};
    // Scales until both sides cover size, then crops the overflow evenly: a 4000x2000 picture for
    // 1920x1080 becomes 2160x1080 and keeps columns 120 to 2039.
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled
        .copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
              size.height())
        .convertToFormat(QImage::Format_RGB32);
}

bool paint(const QString& displayName, const PictureDisplay& display, const QString& path) {
    // Checked before connecting, so a missing file costs no server traffic.
    if (!QFileInfo(path).isFile()) return false;
    Connection x(displayName);
    if (!x.ok()) return false;
    if (!paintableRoot(x)) {
        systemLog(QStringLiteral("Desktop picture: the X server's pixel format is not supported"));
        return false;
    }
    const QRect rootRect(0, 0, x.screen().width_in_pixels, x.screen().height_in_pixels);
    // The monitor's rectangle clipped to the root; a monitor wholly outside the root paints the
    // whole root instead.
    QRect target = display.pixels().intersected(rootRect);
    if (target.isEmpty()) target = rootRect;
    const QImage image = covering(path, target.size());
    if (image.isNull()) return false;

    xcb_connection_t* c = x.get();
    const xcb_atom_t rootPmap = x.atom("_XROOTPMAP_ID");
    const xcb_atom_t esetroot = x.atom("ESETROOT_PMAP_ID");
    const xcb_atom_t record = x.atom(recordAtom);
    // The old ids and the record are read before anything changes, since the properties are
    // replaced below.
    const auto old = x.pixmapProperty(rootPmap);
    const auto oldEsetroot = x.pixmapProperty(esetroot);
    // Other monitors' pictures carry over only while the record still matches the shown pixmap.
    QJsonObject pictures = currentRecord(x).value_or(QJsonObject{});

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, x.screen().root_depth, pixmap, x.root(), static_cast<uint16_t>(rootRect.width()),
                      static_cast<uint16_t>(rootRect.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t black = x.screen().black_pixel;
    // The new root-sized pixmap is first filled black, so areas no picture or copy covers are
    // defined.
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &black);
    const xcb_rectangle_t whole{0, 0, static_cast<uint16_t>(rootRect.width()),
                                static_cast<uint16_t>(rootRect.height())};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &whole);
    // The other monitors keep what they showed: start from the current root pixmap when there is one.
    if (old) {
        // If the server rejects the copy, everything outside this monitor stays black, so the
        // record drops the other monitors' pictures.
        auto error = xcb::reply(xcb_request_check(
            c, xcb_copy_area_checked(c, *old, pixmap, gc, 0, 0, 0, 0, whole.width, whole.height)));
        if (error) pictures = {};
    }
    // Strips that fit in one request.
    const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    // maxBytes is the request limit in bytes (the server counts 4-byte units) less room for the
    // PutImage header: a 65535-unit limit gives 262076 bytes, and a 1920-pixel row of 7680 bytes
    // gives 34 rows per strip.
    const int rowBytes = image.width() * 4;
    // Never fewer than one row per strip.
    const int rowsPerStrip = std::max(1, static_cast<int>(maxBytes / static_cast<uint32_t>(rowBytes)));
    for (int y = 0; y < image.height(); y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, image.height() - y);
        // Each strip lands at the monitor's offset in the root pixmap, image rows y to y+rows-1.
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(image.width()),
                      static_cast<uint16_t>(rows), static_cast<int16_t>(target.x()),
                      static_cast<int16_t>(target.y() + y), 0, x.screen().root_depth,
                      static_cast<uint32_t>(rows * rowBytes), image.constScanLine(y));
    }
    xcb_free_gc(c, gc);

    // The monitor's id maps to the file now shown, replacing any earlier entry for that id.
    pictures.insert(display.id, path);
    const QByteArray recordText =
        QJsonDocument(QJsonObject{{QStringLiteral("pixmap"), static_cast<double>(pixmap)},
                                  {QStringLiteral("pictures"), pictures}})
            .toJson(QJsonDocument::Compact);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.root(), rootPmap, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.root(), esetroot, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.root(), record, x.atom("UTF8_STRING"), 8,
                        static_cast<uint32_t>(recordText.size()), recordText.constData());
    // Making the pixmap the root background and clearing the root repaints the uncovered desktop
    // at once; width and height 0 clear to the window's edges.
    xcb_change_window_attributes(c, x.root(), XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, x.root(), 0, 0, 0, 0);
    // The previous pixmap was kept by a client that is gone (the Esetroot convention): free it. A
    // pixmap that another running program owns is left to that program.
    if (old && oldEsetroot && *old == *oldEsetroot && *old != pixmap) xcb_kill_client(c, *old);
    // RetainPermanent keeps this connection's resources, the new pixmap included, after it closes;
    // that is what later lets xcb_kill_client on the id free them.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // A round trip: every request above has reached the server.
    xcb::Request<xcb_get_input_focus_reply> sync(c, xcb_get_input_focus(c));
    // The requests above were sent unchecked, so the round trip's reply and a healthy connection
    // are the only success signal.
    return sync && x.ok();
}

DesktopPictureState readState(const QString& displayName, const std::vector<PictureDisplay>& displays) {
    Connection x(displayName);
    if (!x.ok()) return {};
    DesktopPictureState state;
    const auto record = currentRecord(x);
    // configured becomes an empty list even without a record, unlike a failed connection, which
    // returns a default-constructed state.
    state.configured = QStringList{};
    if (!record) return state;
    for (auto it = record->begin(); it != record->end(); ++it) {
        // Non-string entries are skipped; each string is listed as configured, and as shown only
        // for monitors in `displays` with the same id.
        if (!it.value().isString()) continue;
        state.configured->append(it.value().toString());
        for (const PictureDisplay& d : displays)
            if (d.id == it.key()) state.shown[d.id] = {it.value().toString(), {}, {}};
    }
    return state;
}

} // namespace

X11RootPictures::X11RootPictures(QString display)
    : display_(std::move(display)) {}

void X11RootPictures::read(const std::vector<PictureDisplay>& displays,
                           std::function<void(DesktopPictureState)> done) {
    // displays and done are captured by value, so the caller's vector may go away before the
    // worker runs.
    queue_.async([this, displays, done = std::move(done)]() mutable {
        auto state = readState(display_, displays);
        QMetaObject::invokeMethod(
            &context_, [state = std::move(state), done = std::move(done)] { done(state); },
            Qt::QueuedConnection);
    });
}

void X11RootPictures::set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit,
                          std::function<void(bool)> done) {
    // Only the picture's path is carried to the worker; paint always scales to cover the monitor.
    queue_.async([this, display, path = picture.path, done = std::move(done)]() mutable {
        const bool ok = paint(display_, display, path);
        QMetaObject::invokeMethod(
            &context_, [ok, done = std::move(done)] { done(ok); }, Qt::QueuedConnection);
    });
}

} // namespace flurrin
