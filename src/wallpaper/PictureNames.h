#pragma once

#include <QString>

namespace flurrin::PictureNames {

// Where the generated desktop pictures live: $XDG_DATA_HOME/Velta/Wallpapers.
QString folder();
// A desktop picture whose path holds this text is one of ours.
inline constexpr QStringView marker = u"/Velta/Wallpapers/";
// Whether the picture at `path` is one of ours: it lies in `folder`, where this process writes them, or
// its path holds the marker (written by a process whose folder was another).
bool isGenerated(const QString& path, const QString& folder);

// A source picture's version tag: its size in bytes in base 36 ("0" when it cannot be read), so a new
// version of a picture gets a new name and a file once written never needs rewriting.
QString tag(const QString& sourcePath);

// "<id>-<slot>-<tag>.jpg": a copy of one picture of the theme (its cover, or a phase picture).
QString copyName(const QString& id, const QString& slot, const QString& tag);
// "<id>-<from>-<to>-<pct>-<tagFrom><tagTo>.jpg": the blend `fraction` of the way from one phase to the next.
QString blendName(const QString& id, const QString& from, const QString& to, double fraction,
                  const QString& tagFrom, const QString& tagTo);
// ".<name>.part": a blend being written next to its target.
QString workingName(const QString& name);

} // namespace flurrin::PictureNames
