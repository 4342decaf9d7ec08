#include "platform/trash.h"

#include <gio/gio.h>
#include <memory>

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

} // namespace

TrashOutcome MoveToTrash(const std::string& path, std::string& reason) {
    std::unique_ptr<GFile, ObjectUnref> file(g_file_new_for_path(path.c_str()));
    GError* rawError = nullptr;
    if (g_file_trash(file.get(), nullptr, &rawError))
        return TrashOutcome::Trashed;
    std::unique_ptr<GError, ErrorFree> error(rawError);
    if (!error)
        return TrashOutcome::Failed;
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
        return TrashOutcome::Trashed;
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED))
        return TrashOutcome::NotSupported;
    reason = error->message;
    return TrashOutcome::Failed;
}
