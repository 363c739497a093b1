/*
 * Converts pictures to and from the JPEG bytes kept in Clientes.CliFoto, reads and writes that
 * column for one patient code, and provides the capture screen's working folder. ParaJpeg is the
 * single encoder: ArquivoParaJpeg decodes a file and passes the result through it, and Grava
 * stores whatever bytes it is given. PastaTrabalho and DefinePastaTrabalho share one process-wide
 * folder value, and an empty value falls back to the application data folder.
 */
#include "FotoPaciente.h"
#include "NFuncoesADO.h"
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {
// One value for the whole process, written only by DefinePastaTrabalho; while it is empty,
// PastaTrabalho uses the default folder.
QString &pastaDefinida()
{
    static QString p;
    return p;
}
// "tmp" becomes "tmp/", "tmp/" is unchanged, and an empty path stays empty so that it still means
// "not set".
QString comBarra(QString p)
{
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}
} // namespace

QByteArray FotoPaciente::ParaJpeg(const QImage &imagem)
{
    if (imagem.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel: a transparent picture goes onto white.
    QImage opaca = imagem;
    if (imagem.hasAlphaChannel()) {
        opaca = QImage(imagem.size(), QImage::Format_RGB32);
        opaca.fill(Qt::white);
        QPainter pintor(&opaca);
        pintor.drawImage(0, 0, imagem);
    }
    // Quality 90 of 100; a failed encode returns empty bytes, the same result as a null picture.
    if (!opaca.save(&buffer, "JPG", 90))
        return {};
    return bytes;
}

QByteArray FotoPaciente::ArquivoParaJpeg(const QString &caminho)
{
    QImageReader leitor(caminho);
    leitor.setDecideFormatFromContent(true);
    return ParaJpeg(leitor.read());
}

QImage FotoPaciente::Imagem(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    return QImage::fromData(bytes);
}

bool FotoPaciente::Grava(qint64 codigoPaciente, const QByteArray &jpeg, const QSqlDatabase &db)
{
    const QString codigo = QString::number(codigoPaciente);
    // Checks first that exactly one patient has the code, so an update that would touch no row
    // returns false instead of success.
    if (RetornaSql(QStringLiteral("select count(*) from Clientes where CliCodigo = ") + codigo, db).toInt() != 1)
        return false;
    // A null value of byte-array type is bound, so empty bytes clear the photo.
    const QVariant valor = jpeg.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(jpeg);
    return ExecutaSqlValores(QStringLiteral("update Clientes set CliFoto = ? where CliCodigo = ") + codigo, {valor},
                             db);
}

QByteArray FotoPaciente::Carrega(qint64 codigoPaciente, const QSqlDatabase &db)
{
    const QString sql = QStringLiteral("select CliFoto from Clientes where CliCodigo = ") + QString::number(codigoPaciente);
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        TrataFalhaSql(db, sql, q.lastError(), QString(), true, true);
        return {};
    }
    // No row and a NULL column both give empty bytes.
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

QString FotoPaciente::PastaTrabalho()
{
    QString p = pastaDefinida();
    if (p.isEmpty())
        p = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    p = comBarra(p);
    // Runs on every call, so a folder removed while the program runs is created again.
    QDir().mkpath(p);
    return p;
}

void FotoPaciente::DefinePastaTrabalho(const QString &pasta) { pastaDefinida() = comBarra(pasta); }
