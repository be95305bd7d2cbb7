/*
 * tactlink — the keyboard's command library.
 *
 * Nine C functions, exported by name. Every function returns a TactlinkResult: kOk (1) on
 * success, a negative code from -4096..-4086 on failure. All functions are thread-safe: one
 * recursive library lock serialises them, including their device transfers and the 200 ms
 * wait that precedes most command reports.
 *
 * The usual calling order is InitTactlink, one or more commands, FreeTactlink.
 * The library reads the buffers and node lists it is given and never keeps or frees them.
 */
#ifndef TACTLINK_TACTLINK_H
#define TACTLINK_TACTLINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TACTLINK_BUILDING)
#define TACTLINK_API __attribute__((visibility("default")))
#else
#define TACTLINK_API
#endif

/** Result codes. Success is 1; failures form one block from -4096 upwards. */
typedef enum TactlinkResult {
    kOk = 1,
    kHidUnavailable = -4096, /**< the platform's HID support cannot be initialised */
    kDeviceNotFound = -4095, /**< no keyboard collection with the wanted usage, or it cannot be opened */
    kBadParam = -4093,       /**< a pointer argument is null or a length is out of range */
    kBadMacroList = -4092,   /**< the node list given to KeyMacroAndLight is not acceptable */
    kSettingsError = -4091,  /**< the settings object cannot be created */
    kSendFailed = -4087,     /**< a command report was not sent, on the second attempt */
    kReadFailed = -4086      /**< the key-count report was not read, on the second attempt */
} TactlinkResult;

/** One block of KeyMacroAndLight's list. A node is acceptable when data is set and len <= 123. */
typedef struct MacroLightNode {
    const uint8_t* data;
    uint16_t len;
    struct MacroLightNode* next;
} MacroLightNode;

/** Reads d.ini (in the program's data folder) and initialises the HID support. A second call
 *  without FreeTactlink changes nothing. */
TACTLINK_API int32_t InitTactlink(void);
/** Closes the log and both device handles and releases the HID support. Always kOk. */
TACTLINK_API int32_t FreeTactlink(void);
/** Reads the keyboard's key count into *keyCount (unchanged on failure). Initialises the library itself. */
TACTLINK_API int32_t ReadKBKeyNum(int32_t* keyCount);
/** Sends the key assignment table: 1..253 bytes. */
TACTLINK_API int32_t KeySet(const uint8_t* data, int32_t len);
/** Sends the list's leading run of acceptable nodes (at least six), two per report: macro slots
 *  1..5, then the light block. An unpaired last node is not sent. */
TACTLINK_API int32_t KeyMacroAndLight(const MacroLightNode* first);
/** Sends the game-mode key colours, at least 1 byte, in parts of 253 bytes. */
TACTLINK_API int32_t GameModeLight(const uint8_t* data, int32_t len);
/** Restores the keyboard's factory settings. Initialises the library itself. */
TACTLINK_API int32_t Reset(void);
/** Sends the Bluetooth name: 0..253 bytes (data may be null only for 0); anything else gives
 *  kBadParam. Initialises the library itself. */
TACTLINK_API int32_t SetBluetoothName(const uint8_t* data, int32_t len);
/** Spare command with a payload, checked as SetBluetoothName's. Initialises the library itself. */
TACTLINK_API int32_t Reserve(const uint8_t* data, int32_t len);

/* Function pointer types, for callers that bind the exports at run time with dlsym. */
typedef int32_t (*InitTactlinkFn)(void);
typedef int32_t (*FreeTactlinkFn)(void);
typedef int32_t (*ReadKBKeyNumFn)(int32_t*);
typedef int32_t (*KeySetFn)(const uint8_t*, int32_t);
typedef int32_t (*KeyMacroAndLightFn)(const MacroLightNode*);
typedef int32_t (*GameModeLightFn)(const uint8_t*, int32_t);
typedef int32_t (*ResetFn)(void);
typedef int32_t (*SetBluetoothNameFn)(const uint8_t*, int32_t);
typedef int32_t (*ReserveFn)(const uint8_t*, int32_t);

#ifdef __cplusplus
}
#endif

#endif /* TACTLINK_TACTLINK_H */
