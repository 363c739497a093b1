// A picture of the transfer queue ("Envio / Recebimento de arquivos") with a few
// entries, as a user sees it in the middle of a send. Not a test: run by hand, it writes
// a PNG file into the folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_ftp /tmp/telas
#include "FilaTransferencia.h"
#include "RegrasFtp.h"
#include "TFormFtpEnviaRecebeArquivos.h"
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas");
    QDir().mkpath(pasta);
    TFormFtpEnviaRecebeArquivos tela;
    tela.AdicionaArquivo(QStringLiteral("Env"), QStringLiteral("/BkpClientes"), QStringLiteral("/opt/quorvix/backup/"),
                         QStringLiteral("Bkp_FTP_clinica_01.qvx"), false, false);
    tela.AdicionaArquivo(QStringLiteral("Env"), QStringLiteral("/BkpClientes"), QStringLiteral("/opt/quorvix/backup/"),
                         QStringLiteral("Bkp_clinica_01_2026_03_14_17_30_05.qvx"), false, false);
    tela.AdicionaArquivo(QStringLiteral("Rec"), QStringLiteral("/versoes"), QStringLiteral("/opt/quorvix/"),
                         QStringLiteral("quorvix-19.0314-1730.tar.gz"), true, true);
    tela.AdicionaArquivo(QStringLiteral("Rec"), QStringLiteral("/manuais"), QStringLiteral("/opt/quorvix/"),
                         QStringLiteral("Manual do sistema.pdf"), true, false);
    tela.DbMemory()->DefineStatus(0, QStringLiteral("Enviado"));
    tela.DbMemory()->DefineStatus(1, QStringLiteral("Enviando"));
    tela.DbMemory()->DefineStatus(3, QStringLiteral("ERRO"));
    tela.Situacao()->setText(QStringLiteral("Velocidade de Envio : ") + FormataTaxa(TaxaKBs(3 * 1024 * 1024, 2350)));
    tela.Barra()->setRange(0, 100);
    tela.Barra()->setValue(42);
    tela.show();
    QEventLoop espera;
    QTimer::singleShot(700, &espera, &QEventLoop::quit);
    espera.exec();
    return tela.grab().save(pasta + QStringLiteral("/ftp_fila.png")) ? 0 : 1;
}
