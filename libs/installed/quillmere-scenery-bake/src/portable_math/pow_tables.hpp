/*
 * Constant tables for a logarithm built from a table of log(1 + k/128) and an exponential built
 * from a table of 2^(j/64). Each table entry is a double-double pair: hi holds the leading 53 bits
 * and the much smaller lo holds the rounding remainder. ln2, its 64th part and 64/ln2 link the two
 * tables. An exponent t split as n ln2/64 plus a small remainder, with n = 64q + j, becomes 2^q
 * times exp2_table[j] times e to the remainder. exp2_table is indexed by j directly, and its entry
 * 0 is exactly 1 with lo zero. Everything here is read-only constexpr data with no state.
 */
#pragma once

// The tables of pow's logarithm and exponential (printed by constants.py),
// shared by its fast path and its double-double path.
#include "double_double.hpp"

namespace quillmere_scenery_bake::portable_math::detail::pow_tables {

// ln2 as hi + lo, where lo sits 55 binary places below hi. That is under half an ulp of hi
// (2^-54), so the pair holds about 106 bits of ln 2. With hi alone, a product n * ln2 would be off
// by about 2^-55 for each unit of n.
inline constexpr DoubleDouble ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
// ln2/64 is made from ln2 by lowering both exponents by 6 (p-1 to p-7, p-56 to p-62) and keeping
// both mantissas. Scaling by a power of two is exact, so this pair is exactly the pair above
// divided by 64 and keeps its accuracy. For example, 64 * ln2_over_64 equals ln2 exactly.
inline constexpr DoubleDouble ln2_over_64 = {0x1.62e42fefa39efp-7, 0x1.abc9e3b39803fp-62};
// 64/ln2 is about 92.33, the reciprocal of ln2_over_64, kept as one double. It scales a value into
// units of ln2/64, and the constant alone adds at most half an ulp, about 2^-53 relative, to such
// a product.
inline constexpr double sixty_four_over_ln2 = 0x1.71547652b82fep+6;
// sqrt2 is about 1.41421 and matches exp2_table[32].hi bit for bit, since 2^(32/64) is the square
// root of 2. As a single double it has no lo part, unlike that table entry.
inline constexpr double sqrt2 = 0x1.6a09e667f3bcdp+0;

// log(1 + k/128), k = -38..53.
inline constexpr int log_table_first = -38;
// Entries run in order of k, as their trailing comments show, so k is at index k -
// log_table_first. k = 0 is index 38 and is an exact zero pair; k = 53 is index 91, for 92 entries
// in all. The range matches sqrt2: for v in [sqrt2/2, sqrt2), 128 v lies in about [90.51, 181.02),
// and its integer parts 90..181 are 128 + k for k = -38..53. As a check, 98/128 = (112/128)^2, so
// entry -30 has the mantissas of entry -16 with each exponent one higher. Likewise 162/128 =
// (144/128)^2 links entries 34 and 16.
inline constexpr DoubleDouble log_table[] = {
    {-0x1.68ac83e9c6a14p-2, -0x1.a64eadd740178p-58},  // -38
    {-0x1.5d5bddf595f30p-2, 0x1.6541148cbb8a2p-56},  // -37
    {-0x1.522ae0738a3d8p-2, 0x1.8f7e9b38a6979p-57},  // -36
    {-0x1.4718dc271c41bp-2, -0x1.8fb4c14c56eefp-60},  // -35
    {-0x1.3c25277333184p-2, 0x1.2ad27e50a8ec6p-56},  // -34
    {-0x1.314f1e1d35ce4p-2, 0x1.3d69909e5c3dcp-56},  // -33
    {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56},  // -32
    {-0x1.1bf99635a6b95p-2, 0x1.12aeb84249223p-57},  // -31
    {-0x1.1178e8227e47cp-2, 0x1.0e63a5f01c691p-57},  // -30
    {-0x1.07138604d5862p-2, -0x1.cdb16ed4e9138p-56},  // -29
    {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57},  // -28
    {-0x1.e530effe71012p-3, -0x1.2276041f43042p-59},  // -27
    {-0x1.d1037f2655e7bp-3, -0x1.60629242471a2p-57},  // -26
    {-0x1.bd087383bd8adp-3, -0x1.dd355f6a516d7p-60},  // -25
    {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57},  // -24
    {-0x1.95a5adcf7017fp-3, -0x1.142c507fb7a3dp-58},  // -23
    {-0x1.823c16551a3c2p-3, 0x1.1232ce70be781p-57},  // -22
    {-0x1.6f0128b756abcp-3, 0x1.8de59c21e166cp-57},  // -21
    {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61},  // -20
    {-0x1.4913d8333b561p-3, 0x1.0d5604930f135p-58},  // -19
    {-0x1.365fcb0159016p-3, -0x1.7d411a5b944adp-58},  // -18
    {-0x1.23d712a49c202p-3, 0x1.6e38161051d69p-57},  // -17
    {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58},  // -16
    {-0x1.fe89139dbd566p-4, 0x1.ac9f4215f9393p-58},  // -15
    {-0x1.da727638446a2p-4, -0x1.401fa71733019p-58},  // -14
    {-0x1.b6ac88dad5b1cp-4, 0x1.0057eed1ca59fp-59},  // -13
    {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58},  // -12
    {-0x1.700d30aeac0e1p-4, 0x1.72566212cdd05p-61},  // -11
    {-0x1.4d3115d207eacp-4, -0x1.769f42c7842ccp-58},  // -10
    {-0x1.2aa04a44717a5p-4, 0x1.d15d38d2fa3f7p-58},  // -9
    {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58},  // -8
    {-0x1.ccb73cdddb2ccp-5, 0x1.e48fb0500efd4p-59},  // -7
    {-0x1.894aa149fb343p-5, -0x1.a8be97660a23dp-60},  // -6
    {-0x1.466aed42de3eap-5, 0x1.cdd6f7f4a137ep-59},  // -5
    {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59},  // -4
    {-0x1.8492528c8cabfp-6, 0x1.d192d0619fa67p-60},  // -3
    {-0x1.0205658935847p-6, -0x1.27c8e8416e71fp-60},  // -2
    {-0x1.010157588de71p-7, -0x1.46662d417ced0p-62},  // -1
    {0x0.0p+0, 0x0.0p+0},  // 0
    {0x1.fe02a6b106789p-8, -0x1.e44b7e3711ebfp-67},  // 1
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62},  // 2
    {0x1.7b91b07d5b11bp-6, -0x1.5b602ace3a510p-60},  // 3
    {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60},  // 4
    {0x1.39e87b9febd60p-5, -0x1.5bfa937f551bbp-59},  // 5
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59},  // 6
    {0x1.b42dd711971bfp-5, -0x1.eb9759c130499p-60},  // 7
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59},  // 8
    {0x1.16536eea37ae1p-4, -0x1.79da3e8c22cdap-60},  // 9
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58},  // 10
    {0x1.51b073f06183fp-4, 0x1.a49e39a1a8be4p-58},  // 11
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58},  // 12
    {0x1.8c345d6319b21p-4, -0x1.4a697ab3424a9p-61},  // 13
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58},  // 14
    {0x1.c5e548f5bc743p-4, 0x1.5d617ef8161b1p-60},  // 15
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60},  // 16
    {0x1.fec9131dbeabbp-4, -0x1.5746b9981b36cp-58},  // 17
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57},  // 18
    {0x1.1b72ad52f67a0p-3, 0x1.483023472cd74p-58},  // 19
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57},  // 20
    {0x1.371fc201e8f74p-3, 0x1.de6cb62af18a0p-58},  // 21
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57},  // 22
    {0x1.526e5e3a1b438p-3, -0x1.746ff8a470d3ap-57},  // 23
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58},  // 24
    {0x1.6d60fe719d21dp-3, -0x1.caae268ecd179p-57},  // 25
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59},  // 26
    {0x1.87fa06520c911p-3, -0x1.bf7fdbfa08d9ap-57},  // 27
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57},  // 28
    {0x1.a23bc1fe2b563p-3, 0x1.93711b07a998cp-59},  // 29
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58},  // 30
    {0x1.bc286742d8cd6p-3, 0x1.4fce744870f55p-58},  // 31
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},  // 32
    {0x1.d5c216b4fbb91p-3, 0x1.6e443597e4d40p-57},  // 33
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59},  // 34
    {0x1.ef0adcbdc5936p-3, 0x1.48637950dc20dp-57},  // 35
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},  // 36
    {0x1.0402594b4d041p-2, -0x1.28ec217a5022dp-57},  // 37
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56},  // 38
    {0x1.1058bf9ae4ad5p-2, 0x1.89fa0ab4cb31dp-58},  // 39
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61},  // 40
    {0x1.1c898c16999fbp-2, -0x1.0e5c62aff1c44p-60},  // 41
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56},  // 42
    {0x1.2895a13de86a3p-2, 0x1.7ad24c13f040ep-56},  // 43
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56},  // 44
    {0x1.347dd9a987d55p-2, -0x1.4dd4c580919f8p-57},  // 45
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57},  // 46
    {0x1.404308686a7e4p-2, -0x1.0bcfb6082ce6dp-56},  // 47
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56},  // 48
    {0x1.4be5f957778a1p-2, -0x1.259b35b04813dp-57},  // 49
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59},  // 50
    {0x1.5767717455a6cp-2, 0x1.526adb283660cp-56},  // 51
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56},  // 52
    {0x1.62c82f2b9c795p-2, 0x1.7b7af915300e5p-57},  // 53
};

// 2^(j/64), j = 0..63.
inline constexpr DoubleDouble exp2_table[] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

}  // namespace quillmere_scenery_bake::portable_math::detail::pow_tables
