#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The backup container (".qvx"): every integer 8 bytes, little-endian, signed.
//
//     file count
//     per file: name length, name (Latin-1, no folder), uncompressed size,
//               the file as one zlib stream (zlib header, default level)
//
// The compressed length is not stored: a reader inflates until the stream ends. Nothing
// may follow the last stream.
namespace ContainerQvx {

// Bytes done of a total (the uncompressed size of the file in hand).
using Progresso = std::function<void(qint64 feitos, qint64 total)>;

// Writes 'container' from the files. Each file is compressed first into the temporary
// file "tmpZLib" of the container's folder (the progress follows the bytes compressed),
// which is removed at the end; the container appears only when it is complete. An
// empty text on success, otherwise why not (and no container, no "tmpZLib" left).
QString Escreve(const QString &container, const QStringList &arquivos, const Progresso &progresso = {});

struct Entrada
{
    QString nome;        // stored name
    qint64 tamanho = 0;  // uncompressed size
    QString extraido;    // where it was written (when a folder was given)
};

// Reads and checks the whole container: the count, every name and size, each zlib stream
// complete and of the stated size, nothing after the last one. With a folder, each file
// is written there under its stored name, which must not exist yet; when anything is
// wrong nothing written stays. An empty text on success, otherwise why not.
QString Le(const QString &container, const QString &pastaDestino = QString(), QList<Entrada> *entradas = nullptr,
           const Progresso &progresso = {});

// The name of the compression's temporary file.
inline constexpr const char *ArquivoTemporario = "tmpZLib";

} // namespace ContainerQvx
