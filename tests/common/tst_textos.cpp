/*
 * Tests the text and file helpers, plus the program launchers. Fixtures are written by `Grava`
 * into a temporary directory that lives as long as the test object, so paths made in a `_data`
 * function stay valid for its rows. Launching is observed through a `LancadorGravador`, which
 * records programs and addresses and answers with `sucesso`. User messages are caught by a
 * `MensageiroRoteiro`.
 */
#include "Arquivos.h"
#include "Lancador.h"
#include "MensageiroRoteiro.h"
#include "Sistema.h"
#include "Textos.h"
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

class TstTextos : public QObject
{
    Q_OBJECT
private slots:
    void removeAcentos_data();
    void removeAcentos();
    void caracteres();
    void tamanhos();
    void copiaArquivo();
    void converteBmpJpg();
    void executaPrograma_data();
    void executaPrograma();
    void executaProgramaEspera();

private:
    QTemporaryDir pasta;
    QString Grava(const QString &nome, const QByteArray &conteudo, bool executavel = false);
};

// Overwrites any earlier file of the same name. Returns an empty path if the file cannot be
// opened, and adds the owner execute bit when asked.
QString TstTextos::Grava(const QString &nome, const QByteArray &conteudo, bool executavel)
{
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(conteudo);
    if (executavel)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return caminho;
}

void TstTextos::removeAcentos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("tabela inteira") << "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ" << "aaeouaoaeioucuAAEOUAOAEIOUCU";
    QTest::newRow("nome") << "João da Conceição" << "Joao da Conceicao";
    // Letters outside the helper's table pass through unchanged.
    QTest::newRow("fora da tabela") << "èìòñÈ" << "èìòñÈ";
}

void TstTextos::removeAcentos()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(RemoveAcentos(texto), esperado);
}

void TstTextos::caracteres()
{
    // Accented letters, the dot and parentheses are dropped. ASCII letters, digits, underscore,
    // space and hyphen stay.
    QCOMPARE(SomenteCaracteresPermitidos(QStringLiteral("Relatório_01 - (cópia).pdf")),
             QStringLiteral("Relatrio_01 - cpiapdf"));
    QCOMPARE(TrocaCaractere(u'/', u'-', QStringLiteral("05/03/2019")), QStringLiteral("05-03-2019"));
    // A text made only of spaces comes back unchanged rather than turned into underscores.
    QCOMPARE(TrocaCaractere(u' ', u'_', QStringLiteral("   ")), QStringLiteral("   "));
    QCOMPARE(RemoveCaractere(u'.', QStringLiteral("1.234.567")), QStringLiteral("1234567"));
}

void TstTextos::tamanhos()
{
    QCOMPARE(ZerosEsquerda(42, 6), QStringLiteral("000042"));
    // `ZerosEsquerda` never shortens a longer number. `AjustaTamanho` pads with zeros or cuts,
    // keeping the leftmost characters.
    QCOMPARE(ZerosEsquerda(1234567, 3), QStringLiteral("1234567"));
    QCOMPARE(AjustaTamanho(QStringLiteral("123"), 6), QStringLiteral("000123"));
    QCOMPARE(AjustaTamanho(QStringLiteral("1234567"), 4), QStringLiteral("1234"));
    // "ab" with 5 gives three copies, the fewest whose length reaches 5. "-" with 3 gives exactly
    // three.
    QCOMPARE(RepeteTexto(QStringLiteral("ab"), 5), QStringLiteral("ababab"));
    QCOMPARE(RepeteTexto(QStringLiteral("-"), 3), QStringLiteral("---"));
    QCOMPARE(RepeteTexto(QString(), 4), QString());
}

void TstTextos::copiaArquivo()
{
    const QString origem = Grava(QStringLiteral("origem.txt"), "novo");
    // The longer destination proves the copy replaces it rather than writing over its start: the
    // size drops to 4.
    const QString destino = Grava(QStringLiteral("destino.txt"), "conteudo antigo e mais longo");
    QVERIFY(CopiaArquivo(origem, destino));
    QCOMPARE(TamanhoArquivo(destino), qint64(4));
    QFile f(destino);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("novo"));
    QVERIFY(!CopiaArquivo(pasta.filePath(QStringLiteral("nao-existe")), destino));
    // A missing file reports size -1, and copying from it fails.
    QCOMPARE(TamanhoArquivo(pasta.filePath(QStringLiteral("nao-existe"))), qint64(-1));
}

void TstTextos::converteBmpJpg()
{
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    const QString bmp = pasta.filePath(QStringLiteral("foto.v1.bmp"));
    QVERIFY(imagem.save(bmp, "BMP"));

    // Only the last extension is replaced, so "foto.v1.bmp" becomes "foto.v1.jpg". With `true` the
    // source BMP is deleted.
    const QString jpg = ConverteBmpJpg(bmp, true);
    QCOMPARE(jpg, pasta.filePath(QStringLiteral("foto.v1.jpg")));
    QImageReader leitor(jpg);
    QCOMPARE(leitor.format(), QByteArray("jpeg"));
    QCOMPARE(leitor.size(), QSize(40, 30));
    QVERIFY(!QFile::exists(bmp));

    // A file that is not an image yields an empty path and is left in place.
    QCOMPARE(ConverteBmpJpg(Grava(QStringLiteral("texto.bmp"), "nao e imagem"), true), QString());
    QVERIFY(QFile::exists(pasta.filePath(QStringLiteral("texto.bmp"))));
}

void TstTextos::executaPrograma_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<bool>("lancadorAceita");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("programa"); // started as a program
    QTest::addColumn<QString>("endereco"); // opened by the desktop

    // A script marked executable is started as a program. A document is handed to the desktop as a
    // file URL, and a web address is passed on as it is.
    const QString script = Grava(QStringLiteral("programa.sh"), "#!/bin/sh\n", true);
    const QString documento = Grava(QStringLiteral("documento.pdf"), "%PDF");
    const QString docUrl = QUrl::fromLocalFile(documento).toString();
    QTest::newRow("programa") << script << true << true << "" << script << "";
    QTest::newRow("documento") << documento << true << true << "" << "" << docUrl;
    QTest::newRow("endereco") << "https://www.example.com/a" << true << true << "" << ""
                              << "https://www.example.com/a";
    // A missing file and a missing folder produce different messages. Neither reaches the
    // launcher.
    QTest::newRow("arquivo nao encontrado") << pasta.filePath(QStringLiteral("falta.exe")) << true << false
                                            << "Arquivo não encontrado." << "" << "";
    QTest::newRow("pasta nao encontrada") << pasta.filePath(QStringLiteral("falta/falta.exe")) << true << false
                                          << "Caminho do arquivo não foi encontrado." << "" << "";
    // With `lancadorAceita` false the launch itself fails. The program or address is still
    // recorded, and the failure is reported as a message.
    QTest::newRow("programa que nao inicia") << script << false << false
                                             << "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)."
                                             << script << "";
    QTest::newRow("documento sem aplicativo") << documento << false << false
                                              << "Nenhum aplicativo capaz de abrir este arquivo está instalado."
                                              << "" << docUrl;
}

void TstTextos::executaPrograma()
{
    QFETCH(QString, arquivo);
    QFETCH(bool, lancadorAceita);
    QFETCH(bool, resultado);
    QFETCH(QString, mensagem);
    QFETCH(QString, programa);
    QFETCH(QString, endereco);
    LancadorGravador lancador;
    lancador.sucesso = lancadorAceita;
    MensageiroRoteiro roteiro;

    QCOMPARE(ExecutaPrograma(arquivo), resultado);
    QCOMPARE(roteiro.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty())
        QCOMPARE(roteiro.mensagens.front().titulo, Sistema::NomeSistema());
    QCOMPARE(lancador.programas, programa.isEmpty() ? QList<QStringList>() : QList<QStringList>{{programa}});
    QCOMPARE(lancador.enderecos, endereco.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(endereco)});
}

void TstTextos::executaProgramaEspera()
{
    const QString marca = pasta.filePath(QStringLiteral("terminou"));
    // The script sleeps before writing its marker, so the marker exists afterwards only if the
    // call waited for the program to end.
    const QString script = Grava(QStringLiteral("espera.sh"),
                                 "#!/bin/sh\nsleep 0.3\necho ok > \"" + marca.toUtf8() + "\"\n", true);
    QVERIFY(ExecutaProgramaEspera(script));
    QVERIFY(QFile::exists(marca)); // written just before the program ended
    // A missing script returns false.
    QVERIFY(!ExecutaProgramaEspera(pasta.filePath(QStringLiteral("falta.sh"))));
}

QTEST_MAIN(TstTextos)
#include "tst_textos.moc"
