#pragma once
// Build environment and release channel. The application side and the
// engine layer each hold their own environment (two providers) but share
// these types.

#include <QString>

namespace qel {

enum class Environment { dev, prod };

// "dev" / "prod"
QString enumName(Environment value);
// "Environment.prod"
QString printedForm(Environment value);

enum class Release { general, googlePlay };

// "general" / "googlePlay"
QString enumName(Release value);
// "general" / "google-play"
QString releaseKey(Release value);
// "Release.general"
QString printedForm(Release value);

// The release whose key equals the build's release setting (the CMake cache
// value QEL_RELEASE_CHANNEL); general when none matches or it is empty.
Release readRelease();
Release releaseForKey(const QString& key);

}  // namespace qel
