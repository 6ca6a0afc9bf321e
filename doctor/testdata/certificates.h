// Certificates for the doctor's tests, as docker-machine writes them (PEM).
#pragma once

namespace doctor::testdata {

// As docker-machine makes them: RSA 2048 keys, signed with SHA-256. A CA
// (organization "user") and the server certificate it signs, made for
// 192.168.99.100 and localhost; all valid from 2026-12-16 22:53:47 to
// 2029-11-30 22:53:47 UTC.
inline constexpr char kCaPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIICzzCCAbegAwIBAgIUW930QOwEV305yx5O76EYdbEKAwEwDQYJKoZIhvcNAQEL\n"
    "BQAwDzENMAsGA1UECgwEdXNlcjAeFw0yNjEyMTYyMjUzNDdaFw0yOTExMzAyMjUz\n"
    "NDdaMA8xDTALBgNVBAoMBHVzZXIwggEiMA0GCSqGSIb3DQEBAQUAA4IBDwAwggEK\n"
    "AoIBAQCw10DSqDSO/UKKIYypbseLPwYYe53k77I8LRGWc3aMU8vggQmoNM+6QGXa\n"
    "5ddctUJt/csJGMRJAIqqn81dpeQrQs0va5eTar3W/CHaabJW30gOT3FGYbE3Iq/X\n"
    "YkGHKBQCuoIaXF5pgCqGN150TGXtRWyQE/B65a+i1LSSKcV9ewkJC0s8/6FoBjQN\n"
    "G59OOoxU3IYzXdYfe3mwAUwYhcrXJxAb3RGvouPnKuM8TTb/g9gAabuDHtt8xuE+\n"
    "KAkY9ZCR91LuSgMNkyHFerxRv59luy2hOGYKrss2WiKA5ztohINVROKh+8vPfkSW\n"
    "coi0Ab1heppm7ywz6Rh9JKpY5D0JAgMBAAGjIzAhMA4GA1UdDwEB/wQEAwICrDAP\n"
    "BgNVHRMBAf8EBTADAQH/MA0GCSqGSIb3DQEBCwUAA4IBAQB/5QevlVapyOyv0Q6I\n"
    "fu3vz6564929SXVqhRuTFfW12OEaToqUlfuCOo3K3UIU1F49z3wv605tfJ6E2jc/\n"
    "717hBNXHPCe3SPYff2j0rquEpLjpCAtFsgZzyMAggaGTqfBvN4XkQ/FU1GVt3YMF\n"
    "Sn2aPg2zm8FFgC6axxAxVu5dkbxLx+xwNk4VezRcuPA68ftFWoyGX7Wokj0H82r2\n"
    "6ygXkNUSlcQDOQp3IWgeAqpziVZsEqlDdRodUQoOm5FJHkW/12j+m2c+zt+LvTmP\n"
    "WeDkRyMGUvos2AW7jk933cqVsa6Lgt+GVovennUH4zvdT1AR+ylw517CNcLI1TJ3\n"
    "wapl\n"
    "-----END CERTIFICATE-----\n";

// Pairs with kCaPem for the case where the signature holds. With a 2048-bit CA key,
// RsaSha256Verifies sees a modulus of 256 bytes and works in 256 / 4 + 1 = 65 limbs; the block it
// recovers must be 00 01, then 202 bytes of FF, then a tail of 1 + 19 + 32 = 52 bytes that ends in
// the digest. The digest covers the certificate's signed part, so a changed name, address or date
// there breaks the match: make a new certificate rather than edit this text, and sign it with the
// key of kCaPem.
inline constexpr char kServerPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIDBTCCAe2gAwIBAgIUbTTwUBNt/61h7KpPTHzfw2zSNfUwDQYJKoZIhvcNAQEL\n"
    "BQAwDzENMAsGA1UECgwEdXNlcjAeFw0yNjEyMTYyMjUzNDdaFw0yOTExMzAyMjUz\n"
    "NDdaMBcxFTATBgNVBAoMDHVzZXIuZGVmYXVsdDCCASIwDQYJKoZIhvcNAQEBBQAD\n"
    "ggEPADCCAQoCggEBAOc2cJgMNgNK8nVNDgDaRneg6T3LC/zY/5kbNJIPN3oXPE6H\n"
    "YdY5Wh3mWmdUT82MH28VuCRVwQxpVjwOEF92krnL1KTvcx1VmSyZRaDDBtGK9F6M\n"
    "KQpA9aLOK0nz1qN2Hwmv1rc51JQkCngie1xT8yOLD++2QLHWU7zOE8Fk5CBj1G/1\n"
    "bnE0Z3bDZiKfzRKBcS77vcmx2YASo+mexURSEh0+M0HrRSvAjlYKgxu0/az7SeeP\n"
    "N5HJ2pB25N8Le2sEA3OffHLWESAvunSTytywAOvjp2KC4N4VVEqwljka6H2GbeSO\n"
    "BI1ZZYXcTx28qqu8egIvVbndOg2731BmSqu6vhMCAwEAAaNRME8wDgYDVR0PAQH/\n"
    "BAQDAgOoMBMGA1UdJQQMMAoGCCsGAQUFBwMBMAwGA1UdEwEB/wQCMAAwGgYDVR0R\n"
    "BBMwEYIJbG9jYWxob3N0hwTAqGNkMA0GCSqGSIb3DQEBCwUAA4IBAQAhDuGiLoP/\n"
    "7tLZmFlpvjKDQXIDi1x2p2a602YxgNu2YRaHW3bYDN2k5IQHKRP4/3L7+nPTWJgk\n"
    "isyXQeASRFb5RyaBm11diyqf+TfEJriGNx90Wwwp1z+67QoLDDqTp/+zdTFgyKt9\n"
    "I/edm20A31xMCnaMUAP1GcU83KFcsyqzfTbWDhFgwurWuwmfs2+/9hSmPTeLGUKA\n"
    "9Fbvx1kfu8dqx5DAPxFAsc3tF7kXd44+AhH/bupqVcLval2MVjxMlRe6V3zTMYXg\n"
    "aL0SGASRn0FlRt8Pfkt7jLGLs75qXRwx3EMCi6ceWxt+a0tf0EVPZqxP7+74/V3G\n"
    "RyYgIk6TmQyR\n"
    "-----END CERTIFICATE-----\n";

// Another CA of the same name, as a second creation of the certificates
// leaves it, and the same server's certificate signed by that one: the
// first CA did not sign it.
inline constexpr char kOtherCaPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIICzzCCAbegAwIBAgIUadz7z7LInDhfKOAGbAPMBDbzurowDQYJKoZIhvcNAQEL\n"
    "BQAwDzENMAsGA1UECgwEdXNlcjAeFw0yNjEyMTYyMjUzNDdaFw0yOTExMzAyMjUz\n"
    "NDdaMA8xDTALBgNVBAoMBHVzZXIwggEiMA0GCSqGSIb3DQEBAQUAA4IBDwAwggEK\n"
    "AoIBAQCt/VLd8xV7k+XELQFEXezDlMIshf3rns1ZVUMnYXsg1B7U/Uzy6dKSVmJN\n"
    "0ciD72Cfhq1nwbaU6/p4x+0xBgYHH6yBr8F011eqKg4ZbeNdtM1FHSA54cNDS2OS\n"
    "KHw76su6Y7FC8zzI5pzpzD+ESnuwm5SxI2YfJXO6+/HjTDznIfDPPe55DQVn92bE\n"
    "X7mezrG+L7xScxEHynu4AtsiCjsky1Cq6MoAgw5PY1c0eD3ss9FvoB3FakR5E6ab\n"
    "tCsE0CPgo7vPtQg5NiOCl1jwU4CCNNM2R8uq8pedO629KgW3iR25yAGV4pDz8nqR\n"
    "hoVbJhfJPWhjEtMc+iWuq08l0mQJAgMBAAGjIzAhMA4GA1UdDwEB/wQEAwICrDAP\n"
    "BgNVHRMBAf8EBTADAQH/MA0GCSqGSIb3DQEBCwUAA4IBAQAgvBD28EEzo0FDgxzD\n"
    "cr/9p02UbQxAxMCM5cMUxCZ6LZhhjwjpGYuZuvvGsn3+68GbK+0fFm5FpKSDCp4W\n"
    "HnYOPEnKHHQkqvMWKxlO50mLqyt+rSFCBpSIaRVBOtDjuJNdZ3QeuSV7gI41AxJB\n"
    "wcWk5NXaDAkKoDy0Je384dshcMCTqLhyBREzG7kAt/nI8G7SSnqqtmv7m9jz7k22\n"
    "pxvKUD2r5rGYMZOKv7pRXLsN+TRE4hFtMzZKTHCjAxwuXUoDQ7Kcz4v/zsuAeiP1\n"
    "gD0gT8GnW3m7Omdapk+vZu4bWvscaPEDwSqAztzGuf1/qgqxy6lMMIN77+JmcdVk\n"
    "biVN\n"
    "-----END CERTIFICATE-----\n";

// Pairs with kOtherCaPem; checked against kCaPem it gives the failing case. Its text equals
// kServerPem except in the first base64 line and from the end of the line starting BBMwEY onward,
// so the public key, names and dates are the same in both. The CAs share a name too, which means
// that comparing issuer and subject cannot tell the pairs apart and only the signature check can.
// Both CA keys have the same length, so a mismatch passes the length test in RsaSha256Verifies and
// is refused later, by the range test or by the byte comparison. Replace this certificate and its
// CA together, or the pair no longer matches.
inline constexpr char kOtherServerPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIDBTCCAe2gAwIBAgIUVTvkXrBabDUJ68d3ZqcKfS6t5x4wDQYJKoZIhvcNAQEL\n"
    "BQAwDzENMAsGA1UECgwEdXNlcjAeFw0yNjEyMTYyMjUzNDdaFw0yOTExMzAyMjUz\n"
    "NDdaMBcxFTATBgNVBAoMDHVzZXIuZGVmYXVsdDCCASIwDQYJKoZIhvcNAQEBBQAD\n"
    "ggEPADCCAQoCggEBAOc2cJgMNgNK8nVNDgDaRneg6T3LC/zY/5kbNJIPN3oXPE6H\n"
    "YdY5Wh3mWmdUT82MH28VuCRVwQxpVjwOEF92krnL1KTvcx1VmSyZRaDDBtGK9F6M\n"
    "KQpA9aLOK0nz1qN2Hwmv1rc51JQkCngie1xT8yOLD++2QLHWU7zOE8Fk5CBj1G/1\n"
    "bnE0Z3bDZiKfzRKBcS77vcmx2YASo+mexURSEh0+M0HrRSvAjlYKgxu0/az7SeeP\n"
    "N5HJ2pB25N8Le2sEA3OffHLWESAvunSTytywAOvjp2KC4N4VVEqwljka6H2GbeSO\n"
    "BI1ZZYXcTx28qqu8egIvVbndOg2731BmSqu6vhMCAwEAAaNRME8wDgYDVR0PAQH/\n"
    "BAQDAgOoMBMGA1UdJQQMMAoGCCsGAQUFBwMBMAwGA1UdEwEB/wQCMAAwGgYDVR0R\n"
    "BBMwEYIJbG9jYWxob3N0hwTAqGNkMA0GCSqGSIb3DQEBCwUAA4IBAQARNPJopiLT\n"
    "gjsx4TxLFLtrAlKn/XzoMY3ejbBbXGlNF4Y1vj0z5LKCmE6lqVAUB1ap2wOiW4YP\n"
    "yPklZrvw1crDcAAIeEy5FyqqfyHOFiN/gE4+TpFO8nncjKsh+e5PGHIW6Px9Yk9O\n"
    "Aq/NjQVZtmVlexbD82I5EShJihiYZQGy6rTDgqOchHVwFf7ovpUMsZluWd++JQIr\n"
    "wqKSY4Ty79i8pyVOD28OVGiaXien2a4II9tfBkugJgVmTWcLs/ifw2pIkGTiQicM\n"
    "vg5WmMZQh/ujEOJoTufS7YWWxg5AzdAXZqA445naHxYssk3DbVlT1SYARmVHcYvH\n"
    "Dc39E4N1iNqd\n"
    "-----END CERTIFICATE-----\n";

// Valid from 2019-09-01 to 2022-08-16 10:00:00 UTC: expired.
inline constexpr char kExpiredPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBKjCB0KADAgECAgEHMAoGCCqGSM49BAMCMBQxEjAQBgNVBAoMCXF1YXlzaGVs\n"
    "bDAeFw0xOTA5MDExMDAwMDBaFw0yMjA4MTYxMDAwMDBaMBQxEjAQBgNVBAoMCXF1\n"
    "YXlzaGVsbDBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABA0+05CAeeNl68gLIBJY\n"
    "FM+Zxefi34OQ2D/CqP3M9P/WZlI77Ct+sXv5f3uQqT2WuKDJb+Ed7OGxiNVwC8BE\n"
    "NKqjEzARMA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDSQAwRgIhAMGRgNjV\n"
    "RAysoYsloFFTE2qqh11m/CDxmhY/qdHODk24AiEA0WiTrDiJ7arhtGTkOcJZWzun\n"
    "Yzf72PVqiSv3og+qexI=\n"
    "-----END CERTIFICATE-----\n";

}  // namespace doctor::testdata
