#include "platform/x11/X11ShmPresenter.h"

#include "foundation/Log.h"
#include "platform/x11/X11Connection.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

namespace flurrin {

namespace {

// Whether pixels of `depth` take 32 bits in the server's images, as the picture's do.
bool hasWordPixels(xcb_connection_t* c, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth) return it.data->bits_per_pixel == 32;
    return false;
}

} // namespace

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::create(std::uintptr_t window) {
    xcb_connection_t* c = xcb::qtConnection();
    // Qt's switch for displays whose shared memory misbehaves turns ours off too.
    if (!c || window == 0 || qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present) return nullptr;
    xcb::Request<xcb_get_geometry_reply> geometry(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window)));
    if (!geometry || (geometry->depth != 32 && geometry->depth != 24) || !hasWordPixels(c, geometry->depth))
        return nullptr;
    return std::unique_ptr<X11ShmPresenter>(
        new X11ShmPresenter(c, static_cast<xcb_window_t>(window), geometry->depth));
}

X11ShmPresenter::X11ShmPresenter(xcb_connection_t* c, xcb_window_t window, std::uint8_t depth)
    : c_(c)
    , window_(window)
    , depth_(depth)
    , gc_(xcb_generate_id(c)) {
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

X11ShmPresenter::~X11ShmPresenter() {
    // Without Qt's connection (the application is gone) the server has let go of everything already.
    if (xcb::qtConnection() != c_) {
        if (copied_) copied_->abandon();
        if (memory_) shmdt(memory_);
        return;
    }
    detach();
    xcb_free_gc(c_, gc_);
    xcb_flush(c_);
}

QImage* X11ShmPresenter::beginPaint(QSize size) {
    waitForServer();
    if (size.isEmpty()) return nullptr;
    if (image_.size() != size) {
        detach();
        if (!attach(size)) return nullptr;
    }
    return &image_;
}

void X11ShmPresenter::present(const std::vector<QRect>& rects) {
    if (!segment_) return;
    const auto width = static_cast<std::uint16_t>(image_.width());
    const auto height = static_cast<std::uint16_t>(image_.height());
    for (const QRect& rect : rects) {
        const QRect r = rect & image_.rect();
        if (r.isEmpty()) continue;
        const auto x = static_cast<std::int16_t>(r.x()), y = static_cast<std::int16_t>(r.y());
        xcb_shm_put_image(c_, window_, gc_, width, height, static_cast<std::uint16_t>(x),
                          static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(r.width()),
                          static_cast<std::uint16_t>(r.height()), x, y, depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          segment_, 0);
    }
    // The server answers requests in order: once this reply is in, it has copied every rectangle above.
    copied_.emplace(c_, xcb_get_input_focus(c_));
    xcb_flush(c_);
}

void X11ShmPresenter::waitForServer() {
    if (!copied_) return;
    copied_->get();
    copied_.reset();
}

bool X11ShmPresenter::attach(QSize size) {
    const auto bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        dlog([&] {
            return QStringLiteral("shared picture of %1x%2: no memory segment")
                .arg(size.width())
                .arg(size.height());
        });
        return false;
    }
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const std::uint32_t segment = xcb_generate_id(c_);
    // The server only reads the picture.
    xcb_generic_error_t* error =
        xcb_request_check(c_, xcb_shm_attach_checked(c_, segment, static_cast<std::uint32_t>(id), 1));
    // Marked for removal now, the segment goes away with the last of us and the server to let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        return false;
    }
    memory_ = memory;
    segment_ = segment;
    image_ = QImage(static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4,
                    QImage::Format_ARGB32_Premultiplied);
    return true;
}

void X11ShmPresenter::detach() {
    waitForServer();
    image_ = QImage();
    if (segment_) xcb_shm_detach(c_, segment_);
    segment_ = 0;
    if (memory_) shmdt(memory_);
    memory_ = nullptr;
}

} // namespace flurrin
