#include "Configuracoes.h"
#include "Sistema.h"
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <utility>

namespace {

struct Definicao {
    const char *chave;
    const char *padrao;
};

// The one list of installation settings.
const Definicao definicoes[] = {
    // Key of the text scrambler: installations that exchange scrambled files must share it.
    {"Embaralhador/Chave", "Qv7#kR2m!Lp9$Xz4&Tn8*Wb1(Hc6)Jd3^Fg5%E"},
    // Programs of the "Apoio" page.
    {"Programas/Calculadora", "gnome-calculator"},
    {"Programas/BlocoDeNotas", "gedit"},
    {"Programas/Paint", "pinta"},
    // Support tools: the first existing file is started.
    {"Suporte/Remoto", "/opt/quorvix/suporte/auxora"},
    {"Suporte/RemotoAlternativo", "/opt/quorvix/suporte/auxora2"},
    {"Suporte/Local", "/opt/quorvix/suporte/inicia"},
    {"Suporte/LocalTestes", "/opt/quorvix (TESTES)/suporte/inicia"},
    // The maker's addresses on the last menu page.
    {"Enderecos/Site", ""},
    {"Enderecos/Facebook", ""},
    {"Enderecos/Instagram", ""},
    {"Enderecos/Linkedin", ""},
    {"Enderecos/Chat", ""},
    // Map search opened by "Ver no mapa" of companies and patients; the address is appended.
    {"Enderecos/Mapa", "https://www.google.com/maps/search/?api=1&query="},
    // The maker's support e-mail address and telephones, shown in the login box.
    {"Enderecos/EmailSuporte", ""},
    {"Contato/Telefone1", ""},
    {"Contato/Telefone2", ""},
    // The support mail account that sends the support requests (implicit TLS): server,
    // port, account, password (a secret: never written to a log or shown) and the
    // sender address; the requests go to "Enderecos/EmailSuporte".
    {"EmailSuporte/Servidor", ""},
    {"EmailSuporte/Porta", "465"},
    {"EmailSuporte/Conta", ""},
    {"EmailSuporte/Senha", ""},
    {"EmailSuporte/Remetente", ""},
    // Every e-mail sent over SMTP: a PEM file of certificates trusted beside the
    // system's (a server with its own authority), and the longest wait, in seconds,
    // for the server at any step of the dialogue.
    {"Email/ArquivoCA", ""},
    {"Email/TempoLimiteSegundos", "60"},
    // The maker's name, shown with Contato/Telefone1 when a version cannot be updated.
    {"Contato/Fabricante", "TALMERO"},
    // The maker's update server (a PostgreSQL database): the address used when
    // ConfigQvxDns.txt in the program folder names none or cannot be reached, its port,
    // database, user, password (a secret: keep Qvx.ini readable by the program's users
    // only) and libpq sslmode ("require" for a server across the Internet).
    {"ServidorAtualizacao/Endereco", "atualizacao.talmero.com.br"},
    {"ServidorAtualizacao/Porta", "7110"},
    {"ServidorAtualizacao/Banco", "talmero"},
    {"ServidorAtualizacao/Usuario", "atualizacao"},
    {"ServidorAtualizacao/Senha", ""},
    {"ServidorAtualizacao/ModoSsl", "prefer"},
    // Folder where the online update receives the new version's file; empty: the
    // user's application data folder + "atualizacao/". Relative to the program folder.
    {"Atualizacao/PastaLocal", ""},
    // Initial password of the support user "ADM" of a new database (one character),
    // also given back to every user when a database is marked as a test database.
    {"Instalacao/SenhaInicialSuporte", "1"},
    // The support FTP server, stored scrambled in Parametros by the migrations.
    {"FtpSuporte/Endereco", ""},
    {"FtpSuporte/Usuario", ""},
    {"FtpSuporte/Senha", ""},
    {"FtpSuporte/Passivo", "S"},
    {"FtpSuporte/PastaBackup", "/backup/"},
    // FTP over TLS: always used when the server offers it; "S" refuses a server that
    // does not. The certificate authorities trusted (a PEM file; empty: the system's).
    {"Ftp/ExigeTls", "N"},
    {"Ftp/CertificadoCA", ""},
    // This installation's identifier: its own folder on a shared FTP server (empty:
    // the workstation's name; give every workstation of a clinic the same one).
    {"Instalacao/Identificador", ""},
    // How long the start-up waits, in seconds, for a SQLite database whose write lock
    // another workstation holds, before it says why it cannot start and ends.
    {"Banco/EsperaOcupadoSegundos", "120"},
    // How long a statement of the screens waits for a row or table another workstation
    // holds (PostgreSQL lock_timeout, SQLite busy timeout), in seconds; 0 = no limit.
    {"Banco/EsperaBloqueioSegundos", "10"},
    // How long one statement of the screens may run on the PostgreSQL server, in
    // seconds (statement_timeout; the workstation also cuts a connection whose server
    // does not answer a little after it); 0 = no limit. Long work lifts both limits.
    {"Banco/LimiteComandoSegundos", "30"},
    // TCP keepalives of the PostgreSQL connection: seconds idle before the first probe,
    // seconds between probes, probes lost before the connection counts as gone.
    {"Banco/KeepaliveOciosoSegundos", "60"},
    {"Banco/KeepaliveIntervaloSegundos", "10"},
    {"Banco/KeepaliveTentativas", "3"},
    // The backup folder recorded in a database that has none; empty: "Backup" under the
    // program's data folder.
    {"Backup/DiretorioPadrao", ""},
    // Backup folder written into a database marked as a test database.
    {"Testes/DiretorioBackup", "/opt/quorvix (TESTES)/backup/"},
    // The clinic as the exam guide names it (company name, tax number, state
    // registration, address, postal code, city, state, two phones); the city also
    // heads the date written in full at the guide's foot.
    {"Clinica/RazaoSocial", ""},
    {"Clinica/CNPJ", ""},
    {"Clinica/InscEstadual", ""},
    {"Clinica/Endereco", ""},
    {"Clinica/CEP", ""},
    {"Clinica/Cidade", ""},
    {"Clinica/UF", ""},
    {"Clinica/Fone1", ""},
    {"Clinica/Fone2", ""},
};

QHash<QString, QString> &substituicoes()
{
    static QHash<QString, QString> s;
    return s;
}

const Definicao *procura(const QString &chave)
{
    for (const auto &d : definicoes)
        if (chave == QLatin1String(d.chave))
            return &d;
    return nullptr;
}

} // namespace

QString Configuracoes::ArquivoIni() { return Sistema::PastaSistema() + QStringLiteral("Qvx.ini"); }

QString Configuracoes::Padrao(const QString &chave)
{
    const Definicao *d = procura(chave);
    Q_ASSERT_X(d, "Configuracoes", "undeclared setting");
    return d ? QString::fromUtf8(d->padrao) : QString();
}

QStringList Configuracoes::Chaves()
{
    QStringList l;
    for (const auto &d : definicoes)
        l << QString::fromLatin1(d.chave);
    return l;
}

QString Configuracoes::Valor(const QString &chave)
{
    const auto &s = substituicoes();
    if (auto it = s.constFind(chave); it != s.constEnd())
        return it.value();
    const QString padrao = Padrao(chave);
    const QString ini = ArquivoIni();
    if (!QFileInfo::exists(ini))
        return padrao;
    QSettings cfg(ini, QSettings::IniFormat);
    return cfg.value(chave, padrao).toString();
}

void Configuracoes::Substitui(const QString &chave, const QString &valor)
{
    substituicoes().insert(chave, valor);
}

void Configuracoes::LimpaSubstituicoes() { substituicoes().clear(); }
