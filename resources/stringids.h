// String numbers of the programs' string tables. Every text a user sees is one of these; the
// modes and kinds use their command numbers as string numbers.
#pragma once

#include "commands.h"

#define STR_ABOUTMENU CMD_ABOUT  // "About!" in the system menu

#define STR_STATUS_LOGON 314
#define STR_ASKDELETE 316
#define STR_WARNING 317       // caption
#define STR_DELETEFAILED 318
#define STR_NOTITLE 319
#define STR_SAVEFAILED 320
#define STR_REALLOCFAILED 321
#define STR_ASSOCFAILED 322
#define STR_ALLOCFAILED 323
#define STR_LOCKFAILED 324
#define STR_BULLETINLOCKED 325
#define STR_ADDRESSLOCKED 326
#define STR_TOPICLOCKED 327   // 325-327: "%s", the user who holds the lock
#define STR_DBNOTOPEN 328
#define STR_ERROR 329         // caption
#define STR_ENDOFFILE 330
#define STR_NOUSERID 331
#define STR_NOUSERNAME 332
#define STR_NOSELECTION 333
#define STR_RECORDLOCKFAILED 334
#define STR_CONFIRMATION 340  // caption
#define STR_PASSWORDACCEPTED 341
#define STR_PASSWORDREJECTED 342
#define STR_SAVED 344
#define STR_REINDEXED 346
#define STR_NOADDRESS 347
#define STR_USERLABEL 349
#define STR_NODATABASE 350
#define STR_SENDFAILED 351
#define STR_SENT 352
#define STR_STATUS_CHOOSEMENU 353
#define STR_STATUS_ENTER 354
#define STR_STATUS_UPDATE 355
#define STR_STATUS_READ 356
#define STR_STATUS_CHOOSELIST 357
#define STR_BADPASSWORD 358
#define STR_CREDIT 361        // the line under the title of the main window
#define STR_USERIDTAKEN 362   // a new address with the user ID of another
#define STR_DBDIRTOOLONG 380
#define STR_CANTCREATE 381
#define STR_BADDBNAME 382     // DBPath gives a file name the engine refuses
#define STR_BADLOCKWAIT 383   // LockWait is no number of seconds from 0 to 600
#define STR_DBBUSY 384        // "%s": the database's name
#define STR_DBUNUSABLE 385    // "%s": the database's name
#define STR_ASKRESET 390      // the administrator's password reset
#define STR_RESETDONE 391
#define STR_NOSUCHUSER 392
#define STR_NOLOCKS 393
#define STR_NEWMAILNOTICE 394  // the new-mail notice and the terminal's title meanwhile
#define STR_NEWMAILFROM 395    // parts of the notice's text and of the status line's count
#define STR_NEWMAILSFROM 396
#define STR_UNREADONE 397
#define STR_UNREADMANY 398
#define STR_NOTHINGFOUND 399
#define STR_FOUNDONE 400       // parts of the found list's count
#define STR_FOUNDMANY 401
#define STR_FINDMAIL 402       // the found list's captions
#define STR_FINDBULLETINS 403
#define STR_NOWORDS 404
#define STR_TOOLONG 386       // "%s": a field's label
#define STR_BULLETINDELETELOCKED 387  // 387-389 as 325-327, for Delete
#define STR_ADDRESSDELETELOCKED 388
#define STR_TOPICDELETELOCKED 389
#define STR_TAKEOVER 405      // "%s": the user who holds the record
#define STR_ENDUNSAVED 430    // the program ends with typed text not saved
#define STR_PRINTFAILED 431   // "Cannot print:", then why
#define STR_NOPRINTER 432
#define STR_PRINTERREFUSED 433
#define STR_PRINTNOTSTARTED 434
#define STR_PRINTNOTENDED 435
#define STR_CLOSEUNSAVED 436  // a record window closes with typed text not saved
