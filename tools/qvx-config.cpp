// Writes the connection file ConfigQvx.cfg of an installation.
//
//   qvx-config --provider SQLite --database Quorvix.db
//   qvx-config --provider PostgreSQL --server db.clinica --port 5432 --database quorvix
//              --user quorvix --password-stdin < senha.txt      (one command line)
//
// The password is read from standard input or from QVX_DB_PASSWORD, never from the
// command line, and the file is readable by its owner only.
#include "ConfigConexao.h"
#include "Sistema.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvx-config"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Writes ConfigQvx.cfg, the connection file of Quorvix Vederore."));
    p.addHelpOption();
    const QCommandLineOption provedor(QStringLiteral("provider"), QStringLiteral("SQLite or PostgreSQL."), QStringLiteral("name"));
    const QCommandLineOption servidor(QStringLiteral("server"), QStringLiteral("Primary server (PostgreSQL)."), QStringLiteral("host"));
    const QCommandLineOption porta(QStringLiteral("port"), QStringLiteral("Port of the primary server."), QStringLiteral("port"));
    const QCommandLineOption alternativo(QStringLiteral("alt-server"), QStringLiteral("Alternate server."), QStringLiteral("host"));
    const QCommandLineOption portaAlt(QStringLiteral("alt-port"), QStringLiteral("Port of the alternate server."), QStringLiteral("port"));
    const QCommandLineOption banco(QStringLiteral("database"), QStringLiteral("SQLite file (relative to the program folder) or PostgreSQL database."), QStringLiteral("name"));
    const QCommandLineOption usuario(QStringLiteral("user"), QStringLiteral("Database user (PostgreSQL)."), QStringLiteral("user"));
    const QCommandLineOption senhaStdin(QStringLiteral("password-stdin"), QStringLiteral("Read the password from standard input (else QVX_DB_PASSWORD)."));
    const QCommandLineOption saida(QStringLiteral("out"), QStringLiteral("File to write (default: ConfigQvx.cfg in the program folder)."), QStringLiteral("file"));
    const QCommandLineOption seAusente(QStringLiteral("if-missing"), QStringLiteral("Do nothing when the file already exists."));
    p.addOptions({provedor, servidor, porta, alternativo, portaAlt, banco, usuario, senhaStdin, saida, seAusente});
    p.process(app);

    const QString arquivo = p.isSet(saida) ? p.value(saida)
                                           : Sistema::PastaSistema() + QLatin1String(ArquivoConfig);
    if (p.isSet(seAusente) && QFileInfo::exists(arquivo)) {
        std::printf("%s already exists; left as it is.\n", qPrintable(QDir::toNativeSeparators(arquivo)));
        return 0;
    }
    ConfigConexao cfg;
    cfg.provedor = p.value(provedor);
    cfg.servidorPrimario = p.value(servidor);
    cfg.portaPrimaria = p.value(porta);
    cfg.servidorAlternativo = p.value(alternativo);
    cfg.portaAlternativa = p.value(portaAlt);
    cfg.banco = p.value(banco);
    cfg.usuario = p.value(usuario);
    if (p.isSet(senhaStdin)) {
        QTextStream in(stdin);
        cfg.senha = in.readLine();
    } else {
        cfg.senha = qEnvironmentVariable("QVX_DB_PASSWORD");
    }
    if (cfg.provedor.isEmpty()) {
        std::fprintf(stderr, "qvx-config: --provider is missing (one of: %s)\n", qPrintable(ProvedoresSuportados()));
        return 2;
    }
    const QString erro = GravaArquivoConfiguracao(arquivo, cfg);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "qvx-config: %s\n", qPrintable(erro));
        return 2;
    }
    std::printf("Wrote %s\n", qPrintable(QDir::toNativeSeparators(arquivo)));
    return 0;
}
