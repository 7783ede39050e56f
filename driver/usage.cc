/*
 * Writes the program's fixed texts through print_output, the Japanese ones as Shift-JIS byte
 * escapes so that the source file's own encoding cannot change them. The full usage text is an
 * error line followed by the example text, and the banner is built around the product line, so
 * each shared part has one wording.
 */
#include "driver/usage.h"

#include "platform/encoding.h"

#ifndef BRELLAX_VERSION
#error "BRELLAX_VERSION: the project's version, set in driver/CMakeLists.txt"
#endif

void print_usage() {
  // "\nパラメ－タ－の入力が正しくありません\n"
  print_output(
      "\n\x83p\x83\x89\x83\x81\x81|\x83^\x81|\x82\xcc\x93\xfc\x97\xcd"
      "\x82\xaa\x90\xb3\x82\xb5\x82\xad\x82\xa0\x82\xe8\x82\xdc\x82\xb9"
      "\x82\xf1\n");
  print_usage_example();
}

void print_usage_example() {
  // "\n入力例 [ ]-省略可,( )-短縮形\n"
  print_output("\n\x93\xfc\x97\xcd\x97\xe1 [ ]-\x8f\xc8\x97\xaa\x89\xc2,( )-"
               "\x92Z\x8fk\x8c`\n");
  print_output("FROM(f)=drive:group,user\n");
  print_output("TO(t)=drive:group,user\n");
  print_output("FDATE(fd)=year-month-day\n");
  print_output("[TDATE(td)=year-month-day]\n");
  print_output("[BY(b)=gud/gd/ud]\n");
  print_output("[ID(i)=userid,password]\n");
  print_output("[OPT(op)=1/2/3]\n");
  print_output("[USER(ur)=userid]\n");
  print_output("[MSG(m)=msg file name]\n");
  print_output("[DM=change character to space]\n");
  print_output("[PARM(p)=parameter file name]\n");
  print_output("[WORK(w)=drive]\n");
}

void print_banner() {
  print_output("\n");
  print_product_line();
  print_output(
      "\n                  Free software, distributed with its source.\n");
}

// The literal is broken after some escapes because a hex escape takes in every hex digit that
// follows: \x83b would be one number, not \x83 and the letter b.
void print_product_line() {
  // "     図面バックアップユ－ティリティ－    Ｋｅｓｔｒｉｎ     Version "
  // and the project's version, as batch files and the fixtures show it.
  print_output(
      "     \x90}\x96\xca\x83o\x83" "b\x83N\x83" "A\x83" "b\x83v\x83"
      "\x86\x81|\x83" "e\x83" "B\x83\x8a\x83" "e\x83" "B\x81|    \x82j"
      "\x82\x85\x82\x93\x82\x94\x82\x92\x82\x89\x82\x8e     Version "
      BRELLAX_VERSION "\n");
}

void print_normal_end() {
  print_output("\nProgram terminated .... Normally End.\n\n");
}

// A negative rc keeps its sign: -1 prints as "Return Code is -1".
void print_failure_end(int rc) {
  print_output(
      "\nProgram Terminated ( DOZAZED ) .... Return Code is %d\n\n", rc);
}
