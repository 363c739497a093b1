/*
 * Writes and reads the backup container. Escreve compresses each listed file with zlib into one
 * temporary file beside the container, then appends a header for it (name length, Latin-1 name,
 * uncompressed size) and the compressed bytes to a QSaveFile, which is committed only when every
 * file went through. Le walks the same layout. It checks the count, names and sizes, and inflates
 * each stream either just to verify it or into a QSaveFile in the target folder. Afterwards it
 * seeks back to where each stream really ended, because its reads run up to a block past it. Files
 * extracted earlier in the same call are deleted when a later one fails, and progress callbacks
 * see only the current file's bytes.
 */
#include "ContainerQvx.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <memory>
#include <vector>
#include <zlib.h>

namespace ContainerQvx {

namespace {

// Size of every chunk read or written and of zlib's input and output buffers: 262144 bytes.
constexpr qint64 Bloco = 256 * 1024;
// More files than any backup holds, or a name longer than any file name: the header is
// damaged.
constexpr qint64 MaximoArquivos = 1000;
constexpr qint64 MaximoNome = 1024;

// Encodes v as the container's 8-byte little-endian integer whatever the host's byte order, e.g. 5
// gives the bytes 05 00 00 00 00 00 00 00.
QByteArray inteiro(qint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(v, b.data());
    return b;
}

// Returns false on a short read (end of file or error), and v is then left untouched.
bool leInteiro(QFile &f, qint64 &v)
{
    char b[8];
    if (f.read(b, 8) != 8)
        return false;
    v = qFromLittleEndian<qint64>(b);
    return true;
}

// Compresses 'origem' into 'destino' as one zlib stream at the default level.
QString comprime(const QString &origem, const QString &destino, qint64 &tamanho, const Progresso &progresso)
{
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler %1: %2").arg(QDir::toNativeSeparators(origem), entrada.errorString());
    QFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Não foi possível criar %1: %2").arg(QDir::toNativeSeparators(destino), saida.errorString());
    // The size is taken before reading, so a file that grows or shrinks while being compressed is
    // caught by the comparison with lidos at the end.
    tamanho = entrada.size();
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return QStringLiteral("Falha ao iniciar a compressão.");
    std::vector<char> in(Bloco), out(Bloco);
    qint64 lidos = 0;
    int r = Z_OK;
    QString erro;
    do {
        const qint64 n = entrada.read(in.data(), Bloco);
        if (n < 0) {
            erro = QStringLiteral("Falha ao ler %1: %2").arg(QDir::toNativeSeparators(origem), entrada.errorString());
            break;
        }
        lidos += n;
        // The chunk that reaches end of file is sent with Z_FINISH so the stream gets its trailer;
        // an empty file reads 0 at once and still yields a finished, empty stream.
        const bool fim = n == 0 || entrada.atEnd();
        z.next_in = reinterpret_cast<Bytef *>(in.data());
        z.avail_in = static_cast<uInt>(n);
        // deflate is called again while it fills the whole output buffer, since a full buffer
        // means more output may be pending; with Z_FINISH this drains the stream to its end.
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = static_cast<uInt>(Bloco);
            r = deflate(&z, fim ? Z_FINISH : Z_NO_FLUSH);
            const qint64 feitos = Bloco - z.avail_out;
            if (feitos > 0 && saida.write(out.data(), feitos) != feitos) {
                erro = QStringLiteral("Falha ao gravar %1: %2").arg(QDir::toNativeSeparators(destino), saida.errorString());
                break;
            }
        } while (z.avail_out == 0 && erro.isEmpty());
        // Bytes read are clamped to the starting size, so a file that grew never reports past its
        // total.
        if (progresso)
            progresso(qMin(lidos, tamanho), tamanho);
        if (fim)
            break;
    } while (erro.isEmpty());
    // deflateEnd runs on every path after a successful init, freeing zlib's state even after a
    // read or write error.
    deflateEnd(&z);
    // Z_STREAM_END only comes from a Z_FINISH pass whose output fit, so any other final code means
    // the stream was cut short.
    if (erro.isEmpty() && r != Z_STREAM_END)
        erro = QStringLiteral("Falha na compressão de %1.").arg(QDir::toNativeSeparators(origem));
    if (erro.isEmpty() && lidos != tamanho)
        erro = QStringLiteral("%1 mudou de tamanho durante a compressão.").arg(QDir::toNativeSeparators(origem));
    if (erro.isEmpty() && !saida.flush())
        erro = saida.errorString();
    return erro;
}

// Accepts only a bare file name: no empty name, ".", "..", slash, backslash or NUL, so a stored
// name cannot lead outside the extraction folder.
bool nomeSimples(const QString &nome)
{
    return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..")
        && !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\')) && !nome.contains(QChar(0));
}

} // namespace

QString Escreve(const QString &container, const QStringList &arquivos, const Progresso &progresso)
{
    // Every file reuses this one temporary name in the container's folder; it is removed after
    // each file and again after the loop, which covers a break halfway through a file.
    const QString temporario = QFileInfo(container).absoluteDir().filePath(QLatin1String(ArquivoTemporario));
    QSaveFile saida(container);
    if (!saida.open(QIODevice::WriteOnly))
        return QStringLiteral("Não foi possível criar %1: %2").arg(QDir::toNativeSeparators(container), saida.errorString());
    QString erro;
    // The count comes from the list up front; an empty list yields a container holding only a zero
    // count, which Le rejects because it needs at least one file.
    if (saida.write(inteiro(arquivos.size())) != 8)
        erro = saida.errorString();
    for (const QString &arquivo : arquivos) {
        if (!erro.isEmpty())
            break;
        // Only the base name is stored, so two inputs with the same name in different folders
        // become duplicate entries that Le refuses on extraction.
        const QByteArray nome = QFileInfo(arquivo).fileName().toLatin1();
        qint64 tamanho = 0;
        erro = comprime(arquivo, temporario, tamanho, progresso);
        if (!erro.isEmpty())
            break;
        QFile comprimido(temporario);
        if (!comprimido.open(QIODevice::ReadOnly)) {
            erro = comprimido.errorString();
            break;
        }
        // The whole header goes in one write of 16 bytes plus the name, e.g. "a.db" gives 8 + 4 +
        // 8 = 20 bytes.
        if (saida.write(inteiro(nome.size()) + nome + inteiro(tamanho)) != 16 + nome.size()) {
            erro = saida.errorString();
            break;
        }
        // An empty read before atEnd counts as a failure, so a read error cannot make this loop
        // spin forever.
        while (!comprimido.atEnd()) {
            const QByteArray parte = comprimido.read(Bloco);
            if (parte.isEmpty() || saida.write(parte) != parte.size()) {
                erro = QStringLiteral("Falha ao gravar %1: %2").arg(QDir::toNativeSeparators(container), saida.errorString());
                break;
            }
        }
        comprimido.close();
        QFile::remove(temporario);
    }
    QFile::remove(temporario);
    if (!erro.isEmpty()) {
        // cancelWriting discards the QSaveFile's own temporary, so an existing container is left
        // as it was.
        saida.cancelWriting();
        return erro;
    }
    if (!saida.commit())
        return QStringLiteral("Falha ao gravar %1: %2").arg(QDir::toNativeSeparators(container), saida.errorString());
    return QString();
}

QString Le(const QString &container, const QString &pastaDestino, QList<Entrada> *entradas, const Progresso &progresso)
{
    QFile f(container);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível abrir %1: %2").arg(QDir::toNativeSeparators(container), f.errorString());
    const qint64 total = f.size();
    QList<Entrada> lidas;
    QStringList gravados;
    // Removes every file already committed in this call before passing the message on, e.g. a
    // failure at the third file deletes the first two.
    auto falha = [&](const QString &texto) {
        for (const QString &g : gravados)
            QFile::remove(g);
        return texto;
    };
    qint64 quantidade = 0;
    if (!leInteiro(f, quantidade))
        return falha(QStringLiteral("O arquivo é curto demais para um backup."));
    // Rejects a count of 0 or above MaximoArquivos before any file is read.
    if (quantidade < 1 || quantidade > MaximoArquivos)
        return falha(QStringLiteral("A quantidade de arquivos do backup (%1) é inválida.").arg(quantidade));
    for (qint64 i = 0; i < quantidade; ++i) {
        qint64 tamNome = 0;
        if (!leInteiro(f, tamNome))
            return falha(QStringLiteral("O arquivo termina antes do cabeçalho do arquivo %1.").arg(i + 1));
        if (tamNome < 1 || tamNome > MaximoNome)
            return falha(QStringLiteral("O tamanho do nome do arquivo %1 (%2) é inválido.").arg(i + 1).arg(tamNome));
        // The length is already bounded to 1..1024, so a damaged header cannot request a huge
        // read.
        const QByteArray nomeBytes = f.read(tamNome);
        if (nomeBytes.size() != tamNome)
            return falha(QStringLiteral("O arquivo termina antes do nome do arquivo %1.").arg(i + 1));
        Entrada e;
        e.nome = QString::fromLatin1(nomeBytes);
        if (!nomeSimples(e.nome))
            return falha(QStringLiteral("O nome do arquivo %1 é inválido.").arg(i + 1));
        if (!leInteiro(f, e.tamanho))
            return falha(QStringLiteral("O arquivo termina antes do tamanho de %1.").arg(e.nome));
        if (e.tamanho < 0)
            return falha(QStringLiteral("O tamanho de %1 (%2) é inválido.").arg(e.nome).arg(e.tamanho));

        // Without a folder, saida stays null and the stream is only inflated and checked.
        std::unique_ptr<QSaveFile> saida;
        if (!pastaDestino.isEmpty()) {
            e.extraido = QDir(pastaDestino).filePath(e.nome);
            // Refuses to overwrite, which also stops a name repeated inside the container, since
            // its first copy is already committed.
            if (QFileInfo::exists(e.extraido))
                return falha(QStringLiteral("%1 já existe.").arg(QDir::toNativeSeparators(e.extraido)));
            saida = std::make_unique<QSaveFile>(e.extraido);
            if (!saida->open(QIODevice::WriteOnly))
                return falha(QStringLiteral("Não foi possível criar %1: %2").arg(QDir::toNativeSeparators(e.extraido),
                                                                              saida->errorString()));
        }
        // Reads take whole blocks and so run past this stream's end; the start is kept so the file
        // can be repositioned at inicio plus total_in afterwards.
        const qint64 inicio = f.pos();
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return falha(QStringLiteral("Falha ao iniciar a descompressão."));
        std::vector<char> in(Bloco), out(Bloco);
        int r = Z_OK;
        QString erro;
        // Running out of input before Z_STREAM_END means the container is truncated.
        while (r != Z_STREAM_END && erro.isEmpty()) {
            const qint64 n = f.read(in.data(), Bloco);
            if (n <= 0) {
                erro = QStringLiteral("O arquivo termina antes do fim dos dados comprimidos de %1 (arquivo incompleto).")
                           .arg(e.nome);
                break;
            }
            z.next_in = reinterpret_cast<Bytef *>(in.data());
            z.avail_in = static_cast<uInt>(n);
            do {
                z.next_out = reinterpret_cast<Bytef *>(out.data());
                z.avail_out = static_cast<uInt>(Bloco);
                r = inflate(&z, Z_NO_FLUSH);
                // Z_BUF_ERROR means no progress was possible with the current buffers, so the next
                // block is read instead of failing.
                if (r == Z_BUF_ERROR) {
                    r = Z_OK;
                    break;   // needs more input
                }
                if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                    erro = QStringLiteral("Os dados comprimidos de %1 estão danificados (%2).")
                               .arg(e.nome, QString::fromLatin1(z.msg ? z.msg : "zlib"));
                    break;
                }
                const qint64 feitos = Bloco - z.avail_out;
                // total_out counts the whole stream, so this fires as soon as the inflated output
                // passes the recorded size, before that chunk is written.
                if (static_cast<qint64>(z.total_out) > e.tamanho) {
                    erro = QStringLiteral("%1 tem mais dados do que o tamanho registrado (%2 bytes).").arg(e.nome).arg(e.tamanho);
                    break;
                }
                if (saida && feitos > 0 && saida->write(out.data(), feitos) != feitos) {
                    erro = QStringLiteral("Falha ao gravar %1: %2").arg(QDir::toNativeSeparators(e.extraido), saida->errorString());
                    break;
                }
            } while (r != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
            if (progresso)
                progresso(static_cast<qint64>(z.total_out), e.tamanho);
        }
        const qint64 consumidos = static_cast<qint64>(z.total_in);
        const qint64 gerados = static_cast<qint64>(z.total_out);
        inflateEnd(&z);
        // Catches a stream that ends short, e.g. 900 bytes inflated against 1000 recorded.
        if (erro.isEmpty() && gerados != e.tamanho)
            erro = QStringLiteral("%1 tem %2 bytes, mas o tamanho registrado é %3.").arg(e.nome).arg(gerados).arg(e.tamanho);
        if (!erro.isEmpty()) {
            if (saida)
                saida->cancelWriting();
            return falha(erro);
        }
        // E.g. a stream starting at offset 30 that consumed 500 bytes puts the next header at 530,
        // however far the last read went.
        if (!f.seek(inicio + consumidos))
            return falha(f.errorString());
        if (saida) {
            if (!saida->commit())
                return falha(QStringLiteral("Falha ao gravar %1: %2").arg(QDir::toNativeSeparators(e.extraido), saida->errorString()));
            gravados << e.extraido;
        }
        lidas << e;
    }
    // Any bytes after the last stream mean a damaged file; extracted files are then removed like
    // on any other failure.
    if (f.pos() != total)
        return falha(QStringLiteral("Há %1 bytes sobrando depois do último arquivo do backup.").arg(total - f.pos()));
    // The list reaches the caller only on full success.
    if (entradas)
        *entradas = lidas;
    return QString();
}

} // namespace ContainerQvx
