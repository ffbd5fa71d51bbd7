#pragma once
// Where configuration files live: "<working dir>/configs/<id>.json".

#include <QString>

namespace qel {

class ProfilePathResolver {
public:
    explicit ProfilePathResolver(QString workingDirectory);

    QString directory() const;
    // Throws QelError for an id that is not a plain file name, so no id can
    // point outside the configuration directory.
    QString file(const QString& id) const;
    // The file of "<id>.tmp", that is "<id>.tmp.json" beside the final one.
    QString tempFile(const QString& id) const;

private:
    QString m_workingDirectory;
};

}  // namespace qel
