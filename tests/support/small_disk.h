#pragma once
// Tests of the real client program (as root): a folder made a small file
// system of its own (tmpfs), unmounted when the object goes (lazily: the
// client may still be going), and filled until it takes no more.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>

namespace qel::test {

class SmallDisk {
public:
    SmallDisk() = default;
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk()
    {
        if (!m_path.isEmpty())
            ::umount2(qPrintable(m_path), MNT_DETACH);
    }

    // False when no file system can be mounted here (not root, or no right to).
    bool mountAt(const QString& path, int megabytes = 48)
    {
        const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0700";
        if (::mount("tmpfs", qPrintable(path), "tmpfs", 0, options.constData()) != 0)
            return false;
        m_path = path;
        return true;
    }

    // Writes a file until the disk takes no more.
    static void fill(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray chunk(1 << 20, 'f');
        while (f.write(chunk) == chunk.size()) {
        }
        // The rest, to the last page.
        const QByteArray page(4096, 'f');
        while (f.write(page) == page.size()) {
        }
    }

private:
    QString m_path;
};

}  // namespace qel::test
