#include "BancoTeste.h"
#include "CorridaCadastros.h"
#include "DefinicoesTabelas.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include "PreparaBanco.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "Sistema.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTest>

// Two workstations saving the same CNPJ, CPF, city and login name at the same moment,
// each a process of its own with its own connection (this program started again): one
// row is stored and the other save is refused with the duplicate's own message. And a
// writer that skipped the numbering lock: the unique index refuses our row, told with the
// same message.
class TstCorrida : public QObject
{
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;
    QSqlDatabase db() const { return banco->db; }
    QString valor(const QString &sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toString().trimmed() : QStringLiteral("<erro>");
    }

    Corrida::Destino destino() const
    {
        const ConfigConexao c = banco->Config();
        Corrida::Destino d;
        d.motor = c.motor;
        d.banco = c.banco;
        if (c.motor == Motor::PostgreSQL) {
            d.servidor = QStringLiteral("127.0.0.1");
            d.porta = BancoTeste::PortaPostgres();
            d.usuario = QStringLiteral("postgres");
        }
        return d;
    }

    // The row another writer stores with the raced value of race 'i', without the lock.
    static QString linhaDeOutro(Corrida::Tipo t, int i)
    {
        const QVariantMap v = Corrida::Valores(t, i, 0);
        auto txt = [&v](const char *c) { return TextoSQL(v.value(QLatin1String(c)).toString()); };
        switch (t) {
        case Corrida::Tipo::Cnpj:
            return QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliCNPJ) values (900001, 'F', 'OUTRO', %1)")
                .arg(txt("CliCNPJ"));
        case Corrida::Tipo::Cpf:
            return QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, ClieCPF) values (900001, 'J', 'OUTRA', %1)")
                .arg(txt("ClieCPF"));
        case Corrida::Tipo::CidadeNome:
            return QStringLiteral("insert into Cidades (CidCodigo, Nome, UF, Pais, IBGECodCidade) "
                                  "values (900001, %1, 'sp', 'Brasil', 3999999)").arg(txt("Nome").toLower());
        case Corrida::Tipo::CidadeIbge:
            return QStringLiteral("insert into Cidades (CidCodigo, Nome, UF, Pais, IBGECodCidade) "
                                  "values (900001, 'OUTRA', 'SP', 'BRASIL', %1)").arg(v.value(QStringLiteral("IBGECodCidade")).toLongLong());
        case Corrida::Tipo::Usuario:
            return QStringLiteral("insert into Usuarios (CodUsuario, Nick, Nome) values (900001, %1, 'OUTRO')").arg(txt("Nick"));
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
        QVERIFY(banco->Valido());
        MensageiroRoteiro mensagens;
        Sistema::FalhaAbertura = false;
        QVERIFY(PreparaBancoDeDados(db()));
        QCOMPARE(mensagens.Quantos(Mensageiro::Tipo::Erro), 0);
    }
    void cleanupTestCase() { banco.reset(); }

    // Ten races of each kind: both saves pass the screen's own checks before either goes
    // on into its unit. On the database as it is, and without the unique indexes (the
    // check inside the unit alone).
    void duasEstacoesOMesmoValor_data()
    {
        QTest::addColumn<bool>("semIndices");
        QTest::addColumn<int>("primeira");
        QTest::newRow("com os índices únicos") << false << 0;
        QTest::newRow("só a verificação dentro da unidade") << true << 1000;
    }
    void duasEstacoesOMesmoValor()
    {
        QFETCH(bool, semIndices);
        QFETCH(int, primeira);
        const QStringList tabelas{QStringLiteral("Clientes"), QStringLiteral("Cidades"), QStringLiteral("Usuarios")};
        if (semIndices)
            for (const QString &t : tabelas)
                for (const IndiceValores &i : DefinicaoDe(t)->valores)
                    QVERIFY(ExcluiIndice(t, i.nome, db()));
        const int corridas = 10;
        QMap<Corrida::Tipo, Corrida::Placar> placares;
        QString erro;
        const bool corridasFeitas = Corrida::Corre(QCoreApplication::applicationFilePath(), destino(), db(), primeira,
                                                   corridas, placares, &erro);
        bool recriados = true;
        if (semIndices)
            for (const QString &t : tabelas)
                recriados = CriaTabelaDefinida(t, db()) && recriados;
        QVERIFY2(corridasFeitas, qPrintable(erro));
        for (const Corrida::Tipo t : Corrida::Tipos()) {
            const Corrida::Placar &p = placares.value(t);
            const QString quem = Corrida::NomeTipo(t) + QStringLiteral(": ") + p.outras.join(QStringLiteral(" | "));
            QVERIFY2(p.corridas == corridas, qPrintable(quem));
            QVERIFY2(p.linhasAMais == 0, qPrintable(quem + QStringLiteral(" rows beyond one: %1").arg(p.linhasAMais)));
            QVERIFY2(p.gravados == corridas, qPrintable(quem + QStringLiteral(" saves: %1").arg(p.gravados)));
            QVERIFY2(p.duplicados == corridas, qPrintable(quem + QStringLiteral(" duplicates: %1").arg(p.duplicados)));
            QVERIFY2(p.recusas == 0, qPrintable(quem));
            for (int i = primeira; i < primeira + corridas; ++i)
                QCOMPARE(valor(Corrida::SqlContagem(t, i)), QStringLiteral("1"));
        }
        QVERIFY(recriados);
    }

    void indiceRecusaComAMensagemDoDuplicado_data()
    {
        QTest::addColumn<int>("tipo");
        for (const Corrida::Tipo t : Corrida::Tipos())
            QTest::newRow(Corrida::NomeTipo(t).toUtf8().constData()) << int(t);
    }
    void indiceRecusaComAMensagemDoDuplicado()
    {
        QFETCH(int, tipo);
        const auto t = Corrida::Tipo(tipo);
        const int corrida = 2000 + tipo;
        const bool pg = BancoTeste::MotorEmTeste() == Motor::PostgreSQL;
        // on the server another connection writes at once; the embedded file admits no
        // other writer during our unit, so the row is written by the unit itself
        QSqlDatabase outra = pg ? banco->SegundaConexao(QStringLiteral("outra%1").arg(tipo)) : db();
        SessaoTeste sessao;
        sessao.Entra(1);
        MensageiroRoteiro mensagens;
        const int erros = valor(QStringLiteral("select count(*) from LogErroSistema")).toInt();
        DefinicaoCadastro d = Corrida::Definicao(t, db());
        const auto dentro = d.dentroDaGravacao;
        bool escreveu = false;
        // after our checks, before our row: the other row takes the value
        d.dentroDaGravacao = [&](RegistroEditavel &r, qint64 codigo) {
            QSqlQuery q(outra);
            escreveu = q.exec(linhaDeOutro(t, corrida));
            return !dentro || dentro(r, codigo);
        };
        RegistroEditavel r(d, db());
        QVERIFY(r.Incluir());
        const QVariantMap v = Corrida::Valores(t, corrida, 1);
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            QVERIFY(r.DefineValor(it.key(), it.value()));
        QVERIFY(!r.Gravar());
        QVERIFY(escreveu);
        QCOMPARE(mensagens.Textos(), QStringList{Corrida::MensagemDuplicado(t)});
        QCOMPARE(mensagens.mensagens.first().tipo,
                 t == Corrida::Tipo::Usuario ? Mensageiro::Tipo::Erro : Mensageiro::Tipo::Aviso);
        QCOMPARE(r.EstadoEdicao(), int(RegistroEditavel::Inserindo));
        QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")).toInt(), erros);
        // the other writer's row is the only one holding the value
        QCOMPARE(valor(Corrida::SqlContagem(t, corrida)), pg ? QStringLiteral("1") : QStringLiteral("0"));
        r.Descartar();
        if (pg) {
            QSqlQuery(outra).exec(QStringLiteral("delete from Clientes where CliCodigo = 900001"));
            QSqlQuery(outra).exec(QStringLiteral("delete from Cidades where CidCodigo = 900001"));
            QSqlQuery(outra).exec(QStringLiteral("delete from Usuarios where CodUsuario = 900001"));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], Corrida::ArgumentoEstacao) == 0)
        return Corrida::Estacao(argc, argv);
    QCoreApplication app(argc, argv);
    TstCorrida t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_corrida.moc"
