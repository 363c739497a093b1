/*
 * Checks that ContainerQvx::Escreve and ContainerQvx::Le write and read back the backup container,
 * and that NomesBackup builds the expected file names. init gives every test function and data row
 * a fresh QTemporaryDir, and cleanup removes it, so grava, le and caminho always work in an empty
 * folder. The round-trip test checks the progress callback and the raw header bytes, then extracts
 * into a "volta" subfolder. Two tests run an external python3 script against the container, one in
 * each direction. The damage test rewrites a valid container six ways and requires a matching
 * error message and an empty extraction folder.
 */
#include "ContainerQvx.h"
#include "NomesBackup.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// The ".qvx" container: written and read back by the program, read by an independent
// Python reader and written by it, refused when damaged (nothing extracted stays), and
// the backup's file names.
class TstContainer : public QObject
{
    Q_OBJECT
private:
    // Created in init and reset in cleanup, so each row starts with an empty folder and its files
    // are deleted afterwards.
    std::unique_ptr<QTemporaryDir> pasta;
    QString caminho(const QString &nome) const { return pasta->filePath(nome); }
    // Returns the full path of the written file, or an empty string if the open fails or fewer
    // than dados.size() bytes were written.
    QString grava(const QString &nome, const QByteArray &dados) const
    {
        QFile f(caminho(nome));
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size())
            return QString();
        return f.fileName();
    }
    // A missing file and an empty file both give an empty array, so a content comparison fails
    // instead of the test crashing.
    static QByteArray le(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Each byte is drawn uniformly from 0..255, which gives data that zlib can barely shrink.
    static QByteArray aleatorio(int tamanho)
    {
        QByteArray b(tamanho, '\0');
        for (int i = 0; i < tamanho; ++i)
            b[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
        return b;
    }
    // Path of the Python container script, taken as it stands from the QVX_LEITOR_PY macro.
    static QString leitor() { return QStringLiteral(QVX_LEITOR_PY); }

private slots:
    void init() { pasta = std::make_unique<QTemporaryDir>(); }
    void cleanup() { pasta.reset(); }

    void nomes_data();
    void nomes();
    void idaEVolta_data();
    void idaEVolta();
    void lidoPorPython();
    void escritoPorPython();
    void danificado_data();
    void danificado();
    void origemFaltando();
};

// Each row feeds one suffix choice into both Bak and Qvx. The expected names show the timestamp
// suffix placed between the database part and the extension, and an empty suffix leaving
// "Bkp_quorvix_CLINICA1".
void TstContainer::nomes_data()
{
    QTest::addColumn<bool>("comDataHora");
    QTest::addColumn<QString>("bak");
    QTest::addColumn<QString>("qvx");
    QTest::newRow("com data e hora") << true << "Bkp_quorvix_CLINICA1_2019_03_14_17_30_05.bak"
                                     << "Bkp_quorvix_CLINICA1_2019_03_14_17_30_05.qvx";
    QTest::newRow("sem data e hora") << false << "Bkp_quorvix_CLINICA1.bak" << "Bkp_quorvix_CLINICA1.qvx";
}

void TstContainer::nomes()
{
    QFETCH(bool, comDataHora);
    QFETCH(QString, bak);
    QFETCH(QString, qvx);
    const QDateTime momento(QDate(2019, 3, 14), QTime(17, 30, 5));
    // Without a timestamp the suffix is an empty QString, not a formatted date.
    const QString s = comDataHora ? NomesBackup::SufixoDataHora(momento) : QString();
    QCOMPARE(NomesBackup::Bak(QStringLiteral("quorvix"), QStringLiteral("CLINICA1"), s), bak);
    QCOMPARE(NomesBackup::Qvx(QStringLiteral("quorvix"), QStringLiteral("CLINICA1"), s), qvx);
    QCOMPARE(NomesBackup::Envio(QStringLiteral("quorvix"), QStringLiteral("CLINICA1")),
             QStringLiteral("Bkp_FTP_quorvix_CLINICA1.qvx"));
    // With true, NomeBanco drops both the directory and the ".db" extension.
    QCOMPARE(NomesBackup::NomeBanco(QStringLiteral("/srv/dados/Quorvix.db"), true), QStringLiteral("Quorvix"));
    // Each non-ASCII letter, the space and the slash become one underscore each: "Clínica São/01"
    // gives "Cl_nica_S_o_01".
    QCOMPARE(NomesBackup::ParteDeNome(QStringLiteral("Clínica São/01")), QStringLiteral("Cl_nica_S_o_01"));
}

// The rows cover an empty file, a single byte, sizes large enough to span several blocks both
// compressible and not, and two files in one container.
void TstContainer::idaEVolta_data()
{
    QTest::addColumn<QList<int>>("tamanhos");
    QTest::addColumn<bool>("repetitivo");
    QTest::newRow("vazio") << QList<int>{0} << false;
    QTest::newRow("um byte") << QList<int>{1} << false;
    QTest::newRow("incompressivel, varios blocos") << QList<int>{700000} << false;
    QTest::newRow("compressivel, varios blocos") << QList<int>{3000000} << true;
    QTest::newRow("dois arquivos") << QList<int>{5000, 400000} << false;
}

void TstContainer::idaEVolta()
{
    QFETCH(QList<int>, tamanhos);
    QFETCH(bool, repetitivo);
    QStringList arquivos;
    QList<QByteArray> conteudos;
    for (int i = 0; i < tamanhos.size(); ++i) {
        // The repeated line is 35 bytes. For 3000000 bytes it is repeated 3000000/35+1 = 85715
        // times (3000025 bytes), and left() cuts that to exactly 3000000.
        const QByteArray d = repetitivo ? QByteArray("linha de dados repetida 0123456789\n").repeated(tamanhos[i] / 35 + 1).left(tamanhos[i])
                                        : aleatorio(tamanhos[i]);
        conteudos << d;
        arquivos << grava(QStringLiteral("arquivo%1.bak").arg(i), d);
    }
    const QString container = caminho(QStringLiteral("saida.qvx"));
    // voltou is set only when feitos drops while total stays the same; a drop that comes with a
    // new total is allowed.
    qint64 ultimoFeito = -1, ultimoTotal = -1;
    bool voltou = false;
    QCOMPARE(ContainerQvx::Escreve(container, arquivos,
                                   [&](qint64 feitos, qint64 total) {
                                       if (total == ultimoTotal && feitos < ultimoFeito)
                                           voltou = true;
                                       ultimoFeito = feitos;
                                       ultimoTotal = total;
                                   }),
             QString());
    QVERIFY(!voltou);
    // The last report must equal the last file's own size, so feitos counts within one file. In
    // the empty row the callback must still be called once with 0.
    QCOMPARE(ultimoFeito, qint64(tamanhos.last()));
    // Writing must leave no scratch file named tmpZLib in the folder.
    QVERIFY(!QFile::exists(caminho(QStringLiteral("tmpZLib"))));
    // the header as stored
    const QByteArray bruto = le(container);
    // Layout: 8-byte little-endian file count at offset 0, then per entry an 8-byte name length,
    // the name bytes ("arquivo0.bak" is 12 bytes at offset 16), the 8-byte original size at 28,
    // and the compressed data from 36.
    QCOMPARE(qFromLittleEndian<qint64>(bruto.constData()), qint64(tamanhos.size()));
    QCOMPARE(qFromLittleEndian<qint64>(bruto.constData() + 8), qint64(12));
    QCOMPARE(bruto.mid(16, 12), QByteArray("arquivo0.bak"));
    QCOMPARE(qFromLittleEndian<qint64>(bruto.constData() + 28), qint64(tamanhos.first()));
    QCOMPARE(static_cast<unsigned char>(bruto.at(36)), static_cast<unsigned char>(0x78));   // zlib header

    // Le extracts into an existing folder, so it is created first.
    QVERIFY(QDir(pasta->path()).mkdir(QStringLiteral("volta")));
    QList<ContainerQvx::Entrada> entradas;
    // An empty string means success; entradas then holds each stored name, original size and
    // extracted file path, in writing order.
    QCOMPARE(ContainerQvx::Le(container, caminho(QStringLiteral("volta")), &entradas), QString());
    QCOMPARE(entradas.size(), tamanhos.size());
    for (int i = 0; i < tamanhos.size(); ++i) {
        QCOMPARE(entradas[i].nome, QStringLiteral("arquivo%1.bak").arg(i));
        QCOMPARE(entradas[i].tamanho, qint64(tamanhos[i]));
        QVERIFY(le(entradas[i].extraido) == conteudos[i]);
    }
}

void TstContainer::lidoPorPython()
{
    // 200000 random bytes plus 100000 'x' bytes, 300000 in total, which is the size the script
    // must print.
    const QByteArray a = aleatorio(200000) + QByteArray(100000, 'x');
    const QByteArray b = "segundo arquivo";
    const QString container = caminho(QStringLiteral("programa.qvx"));
    QCOMPARE(ContainerQvx::Escreve(container, {grava(QStringLiteral("Relatório.bak"), a), grava(QStringLiteral("b.bak"), b)}),
             QString());
    QVERIFY(QDir(pasta->path()).mkdir(QStringLiteral("py")));
    QProcess p;
    // Arguments: script path, mode "read", container, destination folder. The script prints one
    // "name size" line per entry, in stored order.
    p.start(QStringLiteral("/usr/bin/python3"), {leitor(), QStringLiteral("read"), container, caminho(QStringLiteral("py"))});
    QVERIFY(p.waitForFinished(60000));
    // On failure the script's stderr becomes the test message.
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("Relatório.bak 300000\nb.bak 15\n"));
    QVERIFY(le(caminho(QStringLiteral("py/b.bak"))) == b);
    // the stored name is Latin-1, as the Python reader decodes it
    QVERIFY(le(caminho(QStringLiteral("py/Relatório.bak"))) == a);
}

// The reverse direction: the script writes the container with a non-ASCII file name, and Le must
// return that name unchanged along with the bytes.
void TstContainer::escritoPorPython()
{
    const QByteArray a = aleatorio(150000);
    const QString origem = grava(QStringLiteral("Bkp_ção.bak"), a);
    const QString container = caminho(QStringLiteral("python.qvx"));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {leitor(), QStringLiteral("write"), container, origem});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QDir(pasta->path()).mkdir(QStringLiteral("volta")));
    QList<ContainerQvx::Entrada> entradas;
    QCOMPARE(ContainerQvx::Le(container, caminho(QStringLiteral("volta")), &entradas), QString());
    QCOMPARE(entradas.size(), 1);
    QCOMPARE(entradas[0].nome, QStringLiteral("Bkp_ção.bak"));
    QVERIFY(le(entradas[0].extraido) == a);
}

// Each row pairs one kind of damage with a fragment that Le's error message must contain.
void TstContainer::danificado_data()
{
    QTest::addColumn<QString>("dano");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("um byte trocado") << "troca" << "danificados";
    QTest::newRow("cortado") << "corta" << "termina antes";
    QTest::newRow("tamanho maior") << "tamanho+" << "tamanho registrado";
    QTest::newRow("tamanho menor") << "tamanho-" << "tamanho registrado";
    QTest::newRow("lixo no fim") << "sobra" << "sobrando";
    QTest::newRow("quantidade zero") << "zero" << "quantidade";
}

void TstContainer::danificado()
{
    QFETCH(QString, dano);
    QFETCH(QString, motivo);
    const QString container = caminho(QStringLiteral("c.qvx"));
    // 400000 bytes, partly random, so the compressed section is long enough to damage in its
    // middle.
    const QByteArray dados = aleatorio(100000) + QByteArray(300000, 'a');
    QCOMPARE(ContainerQvx::Escreve(container, {grava(QStringLiteral("banco.bak"), dados)}), QString());
    QByteArray b = le(container);
    // 8-byte count, 8-byte name length, the 9 bytes of "banco.bak" and the 8-byte size give 33,
    // the first compressed byte. inicio - 8 = 25 is the stored size.
    const int inicio = 8 + 8 + 9 + 8;
    // "troca" flips bit 0x20 halfway into the compressed data, "corta" removes the last third, and
    // the size rows store 400001 or 399999. "sobra" appends four bytes, and the last case writes a
    // file count of 0.
    if (dano == QLatin1String("troca"))
        b[inicio + (b.size() - inicio) / 2] = static_cast<char>(b[inicio + (b.size() - inicio) / 2] ^ 0x20);
    else if (dano == QLatin1String("corta"))
        b.chop(b.size() / 3);
    else if (dano == QLatin1String("tamanho+"))
        qToLittleEndian<qint64>(dados.size() + 1, b.data() + inicio - 8);
    else if (dano == QLatin1String("tamanho-"))
        qToLittleEndian<qint64>(dados.size() - 1, b.data() + inicio - 8);
    else if (dano == QLatin1String("sobra"))
        b += "lixo";
    else
        qToLittleEndian<qint64>(0, b.data());
    // Truncate is needed so the shortened "corta" bytes replace the whole file.
    QFile f(container);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
    f.close();
    QVERIFY(QDir(pasta->path()).mkdir(QStringLiteral("volta")));
    const QString erro = ContainerQvx::Le(container, caminho(QStringLiteral("volta")));
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    // Hidden entries are listed too, so even a partial or temporary file left by the failed read
    // would fail the test.
    QCOMPARE(QDir(caminho(QStringLiteral("volta"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// A missing source must give an error, and the whole folder must stay empty: no x.qvx and no
// scratch file remain.
void TstContainer::origemFaltando()
{
    const QString container = caminho(QStringLiteral("x.qvx"));
    QVERIFY(!ContainerQvx::Escreve(container, {caminho(QStringLiteral("nao-existe.bak"))}).isEmpty());
    QCOMPARE(QDir(pasta->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The tests need no application object; the moc include is required because the Q_OBJECT class is
// declared in this .cpp.
QTEST_APPLESS_MAIN(TstContainer)
#include "tst_container.moc"
