/*
 * Exercises the menu's launch helpers: opening a typed or configured address, the accessory
 * programs, and the remote and local support tools. Each row creates a LancadorGravador, which
 * records the addresses and command lines handed to it and reports back its sucesso flag, and a
 * MensageiroRoteiro, which collects the messages shown, then reads both after the call.
 * Configuracoes::Substitui overrides settings keys per row and is undone in cleanup.
 * Sistema::RecolheMenu and GanchosAcesso::LiberacaoSupervisor are global hooks replaced with
 * lambdas. Four of the five tests expect the menu to be folded exactly once.
 */
#include "Configuracoes.h"
#include "GanchosAcesso.h"
#include "Lancador.h"
#include "MensageiroRoteiro.h"
#include "ProgramasExternos.h"
#include "Sistema.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The menu's launchers, through the recording launcher and the scripted messenger.
class TstProgramasExternos : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void abreEndereco_data();
    void abreEndereco();
    void enderecoConfigurado_data();
    void enderecoConfigurado();
    void acessorios_data();
    void acessorios();
    void suporteRemoto_data();
    void suporteRemoto();
    void suporteLocal_data();
    void suporteLocal();

private:
    // Writes a one-line shell script into the row's folder and makes it executable for its owner,
    // returning its path, or an empty string when the file cannot be opened.
    QString criaPrograma(const QString &nome);
    // Made anew for each row in init, so a program created by one row does not exist for the next.
    std::unique_ptr<QTemporaryDir> pasta;
    // Counts calls to the Sistema::RecolheMenu hook; reset to zero before every row.
    int recolhidas = 0;
};

void TstProgramasExternos::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes the previous
    // row's files.
    pasta = std::make_unique<QTemporaryDir>();
    recolhidas = 0;
    Sistema::RecolheMenu = [this] { ++recolhidas; };
    // Every support key points at a path that is never created, so a tool counts as installed only
    // when a row sets its key to a file from criaPrograma.
    for (const char *c : {"Suporte/Remoto", "Suporte/RemotoAlternativo", "Suporte/Local", "Suporte/LocalTestes"})
        Configuracoes::Substitui(QString::fromLatin1(c), pasta->filePath(QStringLiteral("ausente")));
}

void TstProgramasExternos::cleanup()
{
    // The hooks capture this object or a row's locals by reference, so they are cleared after
    // every row; the setting overrides are dropped too, so no key a row set is seen by the next.
    Sistema::RecolheMenu = nullptr;
    GanchosAcesso::LiberacaoSupervisor = nullptr;
    Configuracoes::LimpaSubstituicoes();
}

QString TstProgramasExternos::criaPrograma(const QString &nome)
{
    const QString arquivo = pasta->filePath(nome);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write("#!/bin/sh\n");
    f.close();
    // The execute bits make the script a startable program for SuporteRemoto and SuporteLocal; its
    // only content is the interpreter line.
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return arquivo;
}

void TstProgramasExternos::abreEndereco_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<QString>("aberto");   // empty: nothing opened
    QTest::newRow("sem esquema ganha http://") << "www.talmero.com.br" << "http://www.talmero.com.br";
    QTest::newRow("brancos em volta") << "  talmero.com.br/chat  " << "http://talmero.com.br/chat";
    QTest::newRow("http:// fica") << "http://talmero.com.br" << "http://talmero.com.br";
    QTest::newRow("https:// fica") << "https://talmero.com.br/suporte" << "https://talmero.com.br/suporte";
    QTest::newRow("vazio não abre nada") << "" << "";
    QTest::newRow("só brancos não abre nada") << "   " << "";
}

void TstProgramasExternos::abreEndereco()
{
    QFETCH(QString, endereco);
    QFETCH(QString, aberto);
    LancadorGravador lancador;
    AbreEndereco(endereco);
    QCOMPARE(recolhidas, 1);
    QCOMPARE(lancador.enderecos.size(), aberto.isEmpty() ? 0 : 1);
    if (!aberto.isEmpty())
        QCOMPARE(lancador.enderecos.first().toString(), aberto);
    // Opening an address never goes through the program path of the launcher.
    QVERIFY(lancador.programas.isEmpty());
}

// The maker's addresses of the menu (site, social pages, chat): one not configured is
// told, one the desktop cannot open is told, one that opens is opened.
void TstProgramasExternos::enderecoConfigurado_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("abre");      // the desktop opens it
    QTest::addColumn<QString>("aberto");
    QTest::addColumn<QString>("mensagem");
    // The expected text joins the description passed as the second argument with the key name and
    // the settings file, split by \r\n.
    const QString falta = QStringLiteral("O endereço do chat da TALMERO não está configurado.\r\n"
                                         "Informe-o em \"Enderecos/Chat\" do arquivo Qvx.ini.");
    QTest::newRow("não configurado") << "" << true << "" << falta;
    QTest::newRow("só brancos") << "   " << true << "" << falta;
    // With the launch failing, the address is still recorded and the message follows, so the
    // launcher sees the attempt even when the desktop refuses it.
    QTest::newRow("sem navegador") << "talmero.com.br/chat" << false << "http://talmero.com.br/chat"
                                   << "Nenhum aplicativo capaz de abrir este arquivo está instalado.";
    QTest::newRow("abre") << "talmero.com.br/chat" << true << "http://talmero.com.br/chat" << "";
}

void TstProgramasExternos::enderecoConfigurado()
{
    QFETCH(QString, valor);
    QFETCH(bool, abre);
    QFETCH(QString, aberto);
    QFETCH(QString, mensagem);
    Configuracoes::Substitui(QStringLiteral("Enderecos/Chat"), valor);
    MensageiroRoteiro mensagens;
    LancadorGravador lancador;
    // sucesso is what the recorded launch reports back, letting a row act as a desktop that cannot
    // open the address.
    lancador.sucesso = abre;
    AbreEnderecoConfigurado(QStringLiteral("Enderecos/Chat"), QStringLiteral("do chat da TALMERO"));
    QCOMPARE(recolhidas, 1);
    QCOMPARE(mensagens.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(lancador.enderecos.size(), aberto.isEmpty() ? 0 : 1);
    if (!aberto.isEmpty())
        QCOMPARE(lancador.enderecos.first().toString(), aberto);
}

void TstProgramasExternos::acessorios_data()
{
    QTest::addColumn<int>("qual");
    QTest::addColumn<bool>("inicia");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("Calculadora não inicia") << 0 << false << "Verifique se a Calculadora está instalada corretamente.";
    QTest::newRow("Bloco de notas não inicia") << 1 << false << "Verifique se o Bloco de Notas está instalado corretamente.";
    QTest::newRow("Paint não inicia") << 2 << false << "Verifique se o Paint está instalado corretamente.";
    QTest::newRow("Calculadora inicia") << 0 << true << "";
}

void TstProgramasExternos::acessorios()
{
    QFETCH(int, qual);
    QFETCH(bool, inicia);
    QFETCH(QString, mensagem);
    // Both arrays are indexed by the row's qual, so 0, 1 and 2 pair each settings key with its
    // opener.
    const char *chaves[] = {"Programas/Calculadora", "Programas/BlocoDeNotas", "Programas/Paint"};
    const std::function<void()> funcoes[] = {AbreCalculadora, AbreBlocoDeNotas, AbrePaint};
    // A configured command line: the program and its arguments.
    Configuracoes::Substitui(QString::fromLatin1(chaves[qual]), QStringLiteral("acessorio --janela \"com espaço\""));
    MensageiroRoteiro mensagens;
    LancadorGravador lancador;
    lancador.sucesso = inicia;

    funcoes[qual]();

    QCOMPARE(lancador.programas.size(), 1);
    // The configured line is split like a shell command: the quoted "com espaço" stays one
    // argument without its quotes. The program is recorded even in rows where it fails to start.
    QCOMPARE(lancador.programas.first(),
             QStringList({QStringLiteral("acessorio"), QStringLiteral("--janela"), QStringLiteral("com espaço")}));
    QCOMPARE(mensagens.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty())
        QCOMPARE(mensagens.mensagens.first().titulo, QStringLiteral("Atenção"));
}

void TstProgramasExternos::suporteRemoto_data()
{
    QTest::addColumn<bool>("principal");
    QTest::addColumn<bool>("alternativo");
    QTest::addColumn<QString>("iniciado");   // file name started, empty: none
    // The alternative program is started only when the main key points at no file. With neither
    // present, nothing starts and one message is shown.
    QTest::newRow("o principal") << true << true << "auxora";
    QTest::newRow("o alternativo quando falta o principal") << false << true << "auxora2";
    QTest::newRow("nenhum instalado") << false << false << "";
}

void TstProgramasExternos::suporteRemoto()
{
    QFETCH(bool, principal);
    QFETCH(bool, alternativo);
    QFETCH(QString, iniciado);
    if (principal)
        Configuracoes::Substitui(QStringLiteral("Suporte/Remoto"), criaPrograma(QStringLiteral("auxora")));
    if (alternativo)
        Configuracoes::Substitui(QStringLiteral("Suporte/RemotoAlternativo"), criaPrograma(QStringLiteral("auxora2")));
    MensageiroRoteiro mensagens;
    LancadorGravador lancador;

    SuporteRemoto();

    QCOMPARE(recolhidas, 1);
    if (iniciado.isEmpty()) {
        QVERIFY(lancador.programas.isEmpty());
        QCOMPARE(mensagens.Textos(), QStringList{QStringLiteral("Auxora não instalado.")});
    } else {
        // The recorded launch is the file path alone, with no arguments.
        QCOMPARE(lancador.programas, QList<QStringList>{{pasta->filePath(iniciado)}});
        QVERIFY(mensagens.mensagens.isEmpty());
    }
}

void TstProgramasExternos::suporteLocal_data()
{
    // instalado is the key suffix under "Suporte/" that receives a real program.
    QTest::addColumn<QString>("instalado");   // "Local", "LocalTestes" or none
    QTest::addColumn<bool>("concedida");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<bool>("abreLog");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("ferramenta instalada") << "Local" << false << "" << false << "";
    QTest::newRow("ferramenta da instalação de testes") << "LocalTestes" << false << "" << false << "";
    QTest::newRow("sem ferramenta, liberação recusada") << "" << false << "" << false << "";
    QTest::newRow("sem ferramenta, liberada por ADM") << "" << true << "ADM" << true << "";
    QTest::newRow("sem ferramenta, liberada por outro") << "" << true << "MARIA" << false
                                                        << "Só permitido para técnicos da TALMERO.";
}

void TstProgramasExternos::suporteLocal()
{
    QFETCH(QString, instalado);
    QFETCH(bool, concedida);
    QFETCH(QString, nick);
    QFETCH(bool, abreLog);
    QFETCH(QString, mensagem);
    if (!instalado.isEmpty())
        Configuracoes::Substitui(QStringLiteral("Suporte/") + instalado, criaPrograma(QStringLiteral("inicia")));
    QStringList pedidos;
    // The hook records each prompt it gets and answers with the row's grant and nick. The check on
    // pedidos expects exactly one prompt when no tool is installed, and none otherwise.
    GanchosAcesso::LiberacaoSupervisor = [&](const QString &texto) {
        pedidos << texto;
        return GanchosAcesso::Liberacao{concedida, nick};
    };
    MensageiroRoteiro mensagens;
    LancadorGravador lancador;
    bool logAberto = false;

    // The callback marks that the error log was opened. The table expects this only when the
    // release is granted to "ADM"; a grant to another nick gives a message instead, and a refusal
    // gives neither.
    SuporteLocal([&] { logAberto = true; });

    QCOMPARE(recolhidas, 1);
    QCOMPARE(lancador.programas.size(), instalado.isEmpty() ? 0 : 1);
    // Both "Local" and "LocalTestes" count as an installed tool and skip the supervisor prompt.
    QCOMPARE(pedidos, instalado.isEmpty() ? QStringList{QStringLiteral("Apoio: Relatório de Erros do Sistema")}
                                          : QStringList());
    QCOMPARE(logAberto, abreLog);
    QCOMPARE(mensagens.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
}

QTEST_MAIN(TstProgramasExternos)
#include "tst_programas_externos.moc"
