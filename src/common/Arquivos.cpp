/*
 * Turns a path or an address into something started on the desktop, and reports failures as
 * numeric codes. ComandoPara sorts a path into a runnable program, a document or folder for
 * xdg-open, or failure code 2, 3 or 5. ExecutaPrograma hands that result to the current Lancador
 * and shows the text for any code. ExecutaProgramaEspera starts the program itself under QProcess
 * and waits for it in a local event loop. Small file helpers sit beside them: size, copy with
 * overwrite, bitmap to JPEG, and the machine name.
 */
#include "Arquivos.h"
#include "Lancador.h"
#include "Mensagens.h"
#include "Sistema.h"
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

namespace {

// "http://...", "mailto:...", "www.": an address rather than a file.
bool PareceEndereco(const QString &t)
{
    // The scheme needs at least two characters before the colon, so "mailto:x" matches but a
    // drive-like "c:\x" does not.
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return esquema.match(t).hasMatch() || t.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

// What to start for a file: the program itself, or the desktop's opener (xdg-open)
// with a document or a folder as its argument. 'falha' when the file is not there.
struct Comando {
    QString programa;
    QStringList argumentos;
    QString pasta;
    int falha = 0; // code of TextoFalhaExecucao when nothing can be started
};

// A bare name such as "gedit" that is not a file here is looked up on the PATH. Any other missing
// path fails.
Comando ComandoPara(const QString &arquivo)
{
    Comando c;
    const QFileInfo fi(arquivo);
    if (!fi.exists()) {
        // A bare program name is looked up on the PATH.
        if (!arquivo.contains(QLatin1Char('/'))) {
            c.programa = QStandardPaths::findExecutable(arquivo);
            if (!c.programa.isEmpty())
                return c;
        }
        // The code tells a missing file from a missing folder. For "/tmp/x.txt" it gives 2 when
        // /tmp exists and 3 when it does not.
        c.falha = QFileInfo(fi.absolutePath()).isDir() ? 2 : 3;
        return c;
    }
    if (!fi.isReadable()) {
        c.falha = 5;
        return c;
    }
    if (fi.isFile() && fi.isExecutable()) {
        c.programa = fi.absoluteFilePath();
        c.pasta = fi.absolutePath();
        return c;
    }
    // The non-empty argument list is what marks a document or folder for the callers, even when
    // xdg-open itself is not found.
    c.programa = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    c.argumentos = {fi.absoluteFilePath()};
    return c;
}

void MostraFalha(int codigo)
{
    // A plain box: the program's name as the title.
    MensageiroAtual()->Mostra(Mensageiro::Tipo::Aviso, Sistema::NomeSistema(), TextoFalhaExecucao(codigo));
}

} // namespace

qint64 TamanhoArquivo(const QString &arquivo)
{
    const QFileInfo fi(arquivo);
    // Folders also give -1, because only regular files count.
    return fi.isFile() && fi.isReadable() ? fi.size() : -1;
}

bool CopiaArquivo(const QString &origem, const QString &destino)
{
    if (!QFileInfo(origem).isFile())
        return false;
    // QFile::copy refuses to overwrite an existing destination, so the old file is removed first.
    // When that removal fails, the copy is not tried.
    if (QFileInfo::exists(destino) && !QFile::remove(destino))
        return false;
    return QFile::copy(origem, destino);
}

QString ConverteBmpJpg(const QString &bitmap, bool apagaBitmap)
{
    QImage imagem;
    if (!imagem.load(bitmap))
        return QString();
    const QFileInfo fi(bitmap);
    // completeBaseName keeps inner dots: "a.b.bmp" becomes "a.b.jpg" in the same folder.
    const QString jpg = fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".jpg"));
    if (!imagem.save(jpg, "JPG"))
        return QString();
    // If the input was already named ".jpg", the saved file is the same path, and deleting it
    // would destroy the result.
    if (apagaBitmap && QFileInfo(bitmap).absoluteFilePath() != QFileInfo(jpg).absoluteFilePath())
        QFile::remove(bitmap);
    return jpg;
}

// Falls back from Qt's host name to /etc/hostname and then to $HOSTNAME. When all three are empty,
// the result is empty.
QString NomeComputador()
{
    QString nome = QSysInfo::machineHostName();
    if (nome.isEmpty()) {
        QFile f(QStringLiteral("/etc/hostname"));
        if (f.open(QIODevice::ReadOnly))
            nome = QString::fromLocal8Bit(f.readAll()).trimmed();
    }
    if (nome.isEmpty())
        nome = qEnvironmentVariable("HOSTNAME");
    return nome.toUpper();
}

QString TextoFalhaExecucao(int codigo)
{
    switch (codigo) {
    case 2:
        return QStringLiteral("Arquivo não encontrado.");
    case 3:
        return QStringLiteral("Caminho do arquivo não foi encontrado.");
    case 5:
        return QStringLiteral("Windows 95 only: The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("Windows 95 only: There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The filename association is incomplete or invalid.");
    case 28:
        return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral(
            "The DDE transaction could not be completed because other DDE transactions were being processed.");
    case 31:
        return QStringLiteral("Nenhum aplicativo capaz de abrir este arquivo está instalado.");
    case 32:
        return QStringLiteral("Windows 95 only: The specified dynamic-link library was not found.");
    default:
        return QString();
    }
}

// Blank input is reported as code 2. An address that the Lancador cannot open is reported as 31.
bool ExecutaPrograma(const QString &arquivo)
{
    const QString t = arquivo.trimmed();
    Lancador *lancador = LancadorAtual();
    int falha = 0;
    if (t.isEmpty()) {
        falha = 2;
    } else if (PareceEndereco(t)) {
        if (!lancador->AbreUrl(QUrl::fromUserInput(t)))
            falha = 31;
    } else {
        const QFileInfo fi(t);
        const Comando c = ComandoPara(t);
        falha = c.falha;
        if (!falha) {
            // An empty argument list means ComandoPara found a runnable file or a PATH program. A
            // launch that fails is reported as 11.
            if (c.argumentos.isEmpty()) // a program
                falha = lancador->IniciaPrograma(c.programa) ? 0 : 11;
            else // a document or a folder, opened by the desktop's application for it
                falha = lancador->AbreUrl(QUrl::fromLocalFile(fi.absoluteFilePath())) ? 0 : 31;
        }
    }
    if (falha) {
        MostraFalha(falha);
        return false;
    }
    return true;
}

// Unlike ExecutaPrograma, no message is shown here: every failure just returns false.
bool ExecutaProgramaEspera(const QString &arquivo)
{
    const QString t = arquivo.trimmed();
    if (t.isEmpty())
        return false;
    Comando c;
    if (PareceEndereco(t)) {
        c.programa = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        c.argumentos = {t};
        if (c.programa.isEmpty())
            return false;
    } else {
        c = ComandoPara(t);
        if (c.falha)
            return false;
    }
    QProcess processo;
    if (!c.pasta.isEmpty())
        processo.setWorkingDirectory(c.pasta);
    QEventLoop espera;
    QObject::connect(&processo, &QProcess::finished, &espera, &QEventLoop::quit);
    // A crash also ends in finished. Among the errors, only a failed start must end the wait
    // itself.
    QObject::connect(&processo, &QProcess::errorOccurred, &espera, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            espera.quit();
    });
    processo.start(c.programa, c.argumentos);
    if (!processo.waitForStarted(-1))
        return false;
    // The windows keep repainting while the program runs; what the user types or
    // clicks meanwhile waits until it ends.
    if (processo.state() != QProcess::NotRunning)
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}
