// A picture of the backup screen while it compresses (the progress bar part-way), for a
// look at its layout. Not a test: run by hand, it writes backup.png into the folder given.
//
//     xvfb-run -a env QT_QPA_PLATFORM=xcb build/bin/captura_backup /tmp/telas
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "SessaoTeste.h"
#include "TFormBackUp.h"
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString saida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas");
    QDir().mkpath(saida);
    QTemporaryDir pasta;
    BancoTeste banco(QLatin1String(QSqlDatabase::defaultConnection));
    if (!banco.Valido() || !GaranteLogErroSistema(banco.db) || !CriaTabelaDefinida(QStringLiteral("Parametros"), banco.db)
        || !CriaTabelaDefinida(QStringLiteral("ConsultasAnexos"), banco.db))
        return 1;
    ExecutaSqlValores(QStringLiteral("insert into Parametros (ParamSeq, DiretorioBackup) values (1, ?)"), {pasta.filePath(QStringLiteral("bkp"))},
                      banco.db);
    // enough result files for a compression that lasts a while
    for (int i = 1; i <= 12; ++i) {
        QByteArray b(4 * 1024 * 1024, '\0');
        for (int j = 0; j < b.size(); j += 4)
            qToUnaligned<quint32>(QRandomGenerator::global()->generate(), b.data() + j);
        ExecutaSqlValores(QStringLiteral("insert into ConsultasAnexos (ConsNumero, ConsAnSeq, ConsAnArquivo) values (1, ?, ?)"),
                          {i, b}, banco.db);
    }
    SessaoTeste sessao;
    sessao.Entra(0, -1, QStringLiteral("ADM"), QStringLiteral("SUPORTE"));
    MensageiroRoteiro msg;
    msg.Responde(true);    // go on
    msg.Responde(false);   // no alternative copy
    QPointer<TFormBackUp> f = new TFormBackUp;
    f->show();
    bool salvo = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        const int v = f->Progresso()->value();
        if (!salvo && f->RotuloStatus()->text().startsWith(QStringLiteral("Comprimindo")) && v > 250 && v < 750) {
            salvo = f->grab().save(QDir(saida).filePath(QStringLiteral("backup.png")));
            std::printf("captured at %d/1000: %s\n", v, salvo ? "ok" : "failed");
        }
    });
    vigia.start(10);
    // the window refuses to close while it works, so the program ends after the backup
    QTimer::singleShot(300, [&] {
        f->ProcessarBackup();
        std::printf("status: %s\n", qPrintable(f->RotuloStatus()->text()));
        QApplication::quit();
    });
    app.exec();
    // quitting closes the window, which frees itself
    if (f)
        delete f.data();
    return salvo ? 0 : 1;
}
