#include "ui/resources/icons.h"

#include "ui/resources/embedded_resources.h"

#include <string>
#include <vector>

namespace {

wxBitmapBundle PictureFromText(std::string text, int defaultSize) {
    if (text.empty())
        return {};
    // NanoSVG parses the text in place, so it gets a copy of its own.
    return wxBitmapBundle::FromSVG(text.data(), wxSize(defaultSize, defaultSize));
}

// A picture dimmed at whatever size it is asked for; the sizes made are kept.
class DimmedPictureImpl : public wxBitmapBundleImpl {
public:
    explicit DimmedPictureImpl(const wxBitmapBundle& picture) : m_picture(picture) {}

    wxSize GetDefaultSize() const override { return m_picture.GetDefaultSize(); }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override {
        return m_picture.GetPreferredBitmapSizeAtScale(scale);
    }
    wxBitmap GetBitmap(const wxSize& size) override {
        for (const wxBitmap& made : m_made)
            if (made.GetSize() == size)
                return made;
        wxImage image = m_picture.GetBitmap(size).ConvertToImage().ConvertToGreyscale();
        if (!image.IsOk())
            return {};
        if (!image.HasAlpha())
            image.InitAlpha();
        unsigned char* alpha = image.GetAlpha();
        for (int i = 0, count = image.GetWidth() * image.GetHeight(); i < count; ++i)
            alpha[i] = static_cast<unsigned char>(alpha[i] * 2 / 5);
        m_made.emplace_back(image);
        return m_made.back();
    }

private:
    wxBitmapBundle m_picture;
    std::vector<wxBitmap> m_made;
};

} // namespace

wxBitmapBundle LoadPicture(std::string_view name, int defaultSize) {
    return PictureFromText(std::string(EmbeddedResource(name)), defaultSize);
}

wxBitmapBundle LoadPictureInColour(std::string_view name, const wxColour& ink, int defaultSize) {
    std::string text(EmbeddedResource(name));
    const std::string black = "#000000", colour = ink.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
    for (std::size_t at = text.find(black); at != std::string::npos;
         at = text.find(black, at + colour.size()))
        text.replace(at, black.size(), colour);
    return PictureFromText(std::move(text), defaultSize);
}

wxBitmapBundle DimmedPicture(const wxBitmapBundle& picture) {
    if (!picture.IsOk())
        return {};
    return wxBitmapBundle::FromImpl(new DimmedPictureImpl(picture));
}
